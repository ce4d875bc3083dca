#include "nodes/NodeDocument.h"

#include "core/ApiError.h"
#include "nodes/NodePath.h"

namespace tintrix::server {
namespace {

// Depth of a value: a scalar is 0, an object or array one more than its deepest member.
std::size_t Depth(const NodeDocument::Json& value, std::size_t limit) {
  if (!value.is_structured() || limit == 0) return 0;
  std::size_t deepest = 0;
  for (const auto& item : value) {
    deepest = std::max(deepest, Depth(item, limit - 1));
  }
  return deepest + 1;
}

void RequireKeys(const NodeDocument::Json& value) {
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if (!IsValidNodeKey(key)) {
        throw ApiError::BadRequest(
            "INVALID_KEY",
            "Object keys must be 1 to 256 characters without . $ # [ ] / or control characters.");
      }
      RequireKeys(item);
    }
  } else if (value.is_array()) {
    for (const auto& item : value)
      RequireKeys(item);
  }
}

}  // namespace

NodeDocument::Json NodeDocument::Get(const Path& path) const {
  const Json* at = &root_;
  for (const auto& key : path) {
    if (!at->is_object()) return nullptr;
    const auto found = at->find(key);
    if (found == at->end()) return nullptr;
    at = &*found;
  }
  return *at;
}

void NodeDocument::Set(const Path& path, Json value) {
  if (path.empty()) {
    root_ = std::move(value);
    return;
  }
  Json* at = &root_;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (!at->is_object()) {
      if (value.is_null()) return;  // nothing there to remove
      *at = Json::object();
    }
    auto found = at->find(path[i]);
    if (found == at->end()) {
      if (value.is_null()) return;
      at = &((*at)[path[i]] = Json::object());
    } else {
      at = &*found;
    }
  }
  if (value.is_null()) {
    if (at->is_object()) at->erase(path.back());
    return;
  }
  if (!at->is_object()) *at = Json::object();
  (*at)[path.back()] = std::move(value);
}

void NodeDocument::RequireStorable(const Json& value, std::size_t baseDepth, int maxDepth) {
  const auto limit = static_cast<std::size_t>(maxDepth);
  if (baseDepth + Depth(value, limit + 1) > limit) {
    throw ApiError::BadRequest("INVALID_JSON", "The node would be nested deeper than " +
                                                   std::to_string(maxDepth) + " levels.");
  }
  RequireKeys(value);
}

}  // namespace tintrix::server
