#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "nodes/NodeDocument.h"
#include "storage/BatchableWrite.h"

namespace tintrix::server {

// One change of one player's node. Changes that meet in the writer's queue are applied in
// order to the stored documents; on PostgreSQL all touched documents are read and written
// with one statement each way.
class NodeWrite : public BatchableWrite {
 public:
  using Change = std::function<void(NodeDocument&)>;

  NodeWrite(std::string uid, NodeDocument::Path path, Change change, std::size_t maxNodeBytes);

  const void* Kind() const override;
  void RunTogether(Connection& db, std::span<BatchableWrite* const> writes) const override;

  // The value at the path once the change is stored, as JSON text.
  const std::string& Result() const { return result_; }

  // The stored document of that JSON text ("" for none).
  static NodeDocument Load(const std::string& text);

 private:
  // Applies this change to `document`, whose stored text is `text`, if the result fits, and
  // updates `text`; otherwise rejects the change and leaves both as they were. True when
  // applied.
  bool ApplyTo(NodeDocument& document, std::string& text);

  std::string uid_;
  NodeDocument::Path path_;
  Change change_;
  std::size_t maxNodeBytes_;
  std::string result_;
};

}  // namespace tintrix::server
