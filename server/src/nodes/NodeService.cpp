#include "nodes/NodeService.h"

#include "core/ApiError.h"
#include "nodes/NodeDocument.h"
#include "nodes/NodePath.h"
#include "nodes/NodeWrite.h"
#include "storage/Store.h"

namespace tintrix::server {
namespace {

NodeDocument Load(Connection& db, const std::string& uid) {
  const Rows rows = db.Query("SELECT body FROM nodes WHERE uid = $1", {uid});
  if (rows.empty()) return NodeDocument(nullptr);
  return NodeDocument(NodeDocument::Json::parse(rows[0].Text(0)));
}

}  // namespace

NodeService::NodeService(Store& store, const NodeConfig& config) : store_(store), config_(config) {}

NodeService::Json NodeService::Get(const std::string& uid, const Path& path) {
  return store_.Read([&](Connection& db) { return Load(db, uid).Get(path); });
}

template <class Change>
NodeService::Json NodeService::Modify(const std::string& uid, const Path& path, Change change) {
  NodeWrite write(uid, path, std::move(change), config_.maxNodeBytes);
  store_.WriteBatchable(write);
  return write.Result();
}

NodeService::Json NodeService::Put(const std::string& uid, const Path& path, Json value) {
  NodeDocument::RequireStorable(value, path.size(), config_.maxDepth);
  return Modify(uid, path, [&](NodeDocument& document) { document.Set(path, value); });
}

NodeService::Json NodeService::Update(const std::string& uid, const Path& path,
                                      const Json& children) {
  if (!children.is_object()) {
    throw ApiError::BadRequest("INVALID_ARGUMENT",
                               "An update must be a JSON object of child names and values.");
  }
  for (const auto& [key, value] : children.items()) {
    if (!IsValidNodeKey(key)) {
      throw ApiError::BadRequest("INVALID_KEY",
                                 "\"" + key.substr(0, 64) + "\" is not a valid child name.");
    }
    NodeDocument::RequireStorable(value, path.size() + 1, config_.maxDepth);
  }
  return Modify(uid, path, [&](NodeDocument& document) {
    for (const auto& [key, value] : children.items()) {
      Path child = path;
      child.push_back(key);
      document.Set(child, value);
    }
  });
}

void NodeService::Delete(const std::string& uid, const Path& path) {
  Modify(uid, path, [&](NodeDocument& document) { document.Set(path, nullptr); });
}

}  // namespace tintrix::server
