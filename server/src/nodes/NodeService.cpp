#include "nodes/NodeService.h"

#include "core/ApiError.h"
#include "core/Clock.h"
#include "nodes/NodeDocument.h"
#include "nodes/NodePath.h"
#include "storage/Store.h"

namespace tintrix::server {
namespace {

NodeDocument Load(Connection& db, const std::string& uid, bool forUpdate) {
  // FOR UPDATE keeps two server processes from interleaving changes of one node.
  const bool lock = forUpdate && db.GetDialect() == Dialect::Postgres;
  const Rows rows = db.Query(lock ? "SELECT body FROM nodes WHERE uid = $1 FOR UPDATE"
                                  : "SELECT body FROM nodes WHERE uid = $1",
                             {uid});
  if (rows.empty()) return NodeDocument(nullptr);
  return NodeDocument(NodeDocument::Json::parse(rows[0].Text(0)));
}

}  // namespace

NodeService::NodeService(Store& store, const NodeConfig& config) : store_(store), config_(config) {}

NodeService::Json NodeService::Get(const std::string& uid, const Path& path) {
  return store_.Read([&](Connection& db) { return Load(db, uid, false).Get(path); });
}

template <class Change>
NodeService::Json NodeService::Modify(const std::string& uid, const Path& path, Change change) {
  return store_.Write([&](Connection& db) {
    NodeDocument document = Load(db, uid, true);
    change(document);
    const Json& root = document.Root();
    if (root.is_null()) {
      db.Execute("DELETE FROM nodes WHERE uid = $1", {uid});
      return Json(nullptr);
    }
    std::string body = root.dump();
    if (body.size() > config_.maxNodeBytes) {
      throw ApiError(
          413, "NODE_TOO_LARGE",
          "The player's node would exceed " + std::to_string(config_.maxNodeBytes) + " bytes.");
    }
    // Written only while the account exists, so a deleted player's token cannot bring the
    // node back.
    const std::int64_t written = db.Execute(
        "INSERT INTO nodes(uid, body, updated_at) SELECT uid, $2, $3 FROM users WHERE uid = $1 "
        "ON CONFLICT (uid) DO UPDATE SET body = excluded.body, updated_at = excluded.updated_at",
        {uid, std::move(body), NowMillis()});
    if (written == 0) {
      throw ApiError::Unauthorized("USER_NOT_FOUND", "The account no longer exists.");
    }
    return document.Get(path);
  });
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
