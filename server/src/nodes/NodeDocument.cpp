/*
 * Reads and changes a JSON tree by path and checks values before they are stored. Set creates
 * missing objects on the way to a new value but none for a removal. It checks neither keys nor
 * depth itself, so callers run RequireStorable first.
 */
#include "nodes/NodeDocument.h"

#include "core/ApiError.h"
#include "nodes/NodePath.h"

namespace tintrix::server {
namespace {

void RequireKeys(const NodeValue& value) {
  if (value.IsObject()) {
    value.ForEachMember([](const std::string& key, const NodeValue& member) {
      if (!IsValidNodeKey(key)) {
        throw ApiError::BadRequest(
            "INVALID_KEY",
            "Object keys must be 1 to 256 characters without . $ # [ ] / or control characters.");
      }
      RequireKeys(member);
    });
  } else {
    for (const NodeValue& item : value.Items())
      RequireKeys(item);
  }
}

}  // namespace

const NodeValue* NodeDocument::Get(const Path& path) const {
  const NodeValue* at = &root_;
  for (const auto& key : path) {
    at = at->Find(key);
    if (at == nullptr) return nullptr;
  }
  // A stored null reads the same as a missing value.
  return at->IsNull() ? nullptr : at;
}

void NodeDocument::Set(const Path& path, NodeValue value) {
  if (path.empty()) {
    root_ = std::move(value);
    return;
  }
  NodeValue* at = &root_;
  // Stops one key early, leaving `at` on the parent of the target. Setting a/b to 5 where a is 7
  // first turns a into an empty object.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (!at->IsObject()) {
      if (value.IsNull()) return;  // nothing there to remove
      *at = NodeValue::Object();
    }
    NodeValue* found = at->Find(path[i]);
    if (found == nullptr) {
      if (value.IsNull()) return;
      found = &at->Member(path[i]);
      *found = NodeValue::Object();
    }
    at = found;
  }
  if (value.IsNull()) {
    // A parent that loses its last member stays as an empty object.
    at->Erase(path.back());
    return;
  }
  if (!at->IsObject()) *at = NodeValue::Object();
  at->Member(path.back()) = std::move(value);
}

void NodeDocument::RequireStorable(const NodeValue& value, std::size_t baseDepth, int maxDepth) {
  // A path of 2 keys and the value {"a":{"b":1}}, of depth 2, need a maxDepth of at least 4.
  if (baseDepth + value.Depth() > static_cast<std::size_t>(maxDepth)) {
    throw ApiError::BadRequest("INVALID_JSON", "The node would be nested deeper than " +
                                                   std::to_string(maxDepth) + " levels.");
  }
  RequireKeys(value);
}

}  // namespace tintrix::server
