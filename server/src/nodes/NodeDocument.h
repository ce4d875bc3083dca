#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "nodes/NodeValue.h"

namespace tintrix::server {

// A player's stored JSON under Users/<uid>, kept exactly as written. Objects are traversed by
// path; any other value met on the way (an array, a number) is a leaf that a write below it
// replaces with an object.
class NodeDocument {
 public:
  using Path = std::vector<std::string>;

  NodeDocument() = default;
  explicit NodeDocument(NodeValue root) : root_(std::move(root)) {}

  const NodeValue& Root() const { return root_; }
  // The value at `path`, or nullptr when there is none.
  const NodeValue* Get(const Path& path) const;
  // Replaces the value at `path`; null removes it.
  void Set(const Path& path, NodeValue value);

  // Every object key of `value` is a valid node key; nesting below `baseDepth` fits maxDepth.
  static void RequireStorable(const NodeValue& value, std::size_t baseDepth, int maxDepth);

 private:
  NodeValue root_;
};

}  // namespace tintrix::server
