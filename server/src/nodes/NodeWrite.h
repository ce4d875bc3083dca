#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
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

  // The value at the path once the change is stored.
  const nlohmann::ordered_json& Result() const { return result_; }

 private:
  // Applies this change to `document` if the result fits; otherwise rejects it and leaves
  // `document` as it was. True when applied.
  bool ApplyTo(NodeDocument& document);

  std::string uid_;
  NodeDocument::Path path_;
  Change change_;
  std::size_t maxNodeBytes_;
  nlohmann::ordered_json result_;
};

}  // namespace tintrix::server
