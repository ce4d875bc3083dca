/*
 * Reads and changes players' documents. Get loads the row and walks to the path, while Put, Update
 * and Delete each express their change as a function on the document, which Modify wraps in a
 * NodeWrite and passes to the store. Put and Update check their input first, so a refused value
 * never reaches the writer.
 */
#include "nodes/NodeService.h"

#include "core/ApiError.h"
#include "nodes/NodeDocument.h"
#include "nodes/NodePath.h"
#include "nodes/NodeWrite.h"
#include "storage/Store.h"

namespace tintrix::server {

NodeService::NodeService(Store& store, const NodeConfig& config) : store_(store), config_(config) {}

std::string NodeService::Get(const std::string& uid, const Path& path) {
  const Rows rows = store_.Read(
      [&](Connection& db) { return db.Query("SELECT body FROM nodes WHERE uid = $1", {uid}); });
  // A player without a row gets the same answer as a path that leads nowhere.
  if (rows.empty()) return "null";
  const NodeDocument document = NodeWrite::Load(rows[0].Text(0));
  const NodeValue* at = document.Get(path);
  return at == nullptr ? "null" : at->Dump();
}

template <class Change>
std::string NodeService::Modify(const std::string& uid, const Path& path, Change change) {
  NodeWrite write(uid, path, std::move(change), config_.maxNodeBytes);
  // The write lives on this stack frame and its change refers to the callers' arguments, so the
  // store must be done with both when this call returns.
  store_.WriteBatchable(write);
  return write.Result();
}

std::string NodeService::Put(const std::string& uid, const Path& path, NodeValue value) {
  NodeDocument::RequireStorable(value, path.size(), config_.maxDepth);
  // A change may run more than once (a failed batch is retried): it copies what it stores.
  return Modify(uid, path, [&](NodeDocument& document) { document.Set(path, value); });
}

std::string NodeService::Update(const std::string& uid, const Path& path,
                                const NodeValue& children) {
  if (!children.IsObject()) {
    throw ApiError::BadRequest("INVALID_ARGUMENT",
                               "An update must be a JSON object of child names and values.");
  }
  children.ForEachMember([&](const std::string& key, const NodeValue& value) {
    if (!IsValidNodeKey(key)) {
      throw ApiError::BadRequest("INVALID_KEY",
                                 "\"" + key.substr(0, 64) + "\" is not a valid child name.");
    }
    // Each value lands one level below path, hence the 1. All children are checked before the
    // write starts, so one bad child leaves the others unapplied.
    NodeDocument::RequireStorable(value, path.size() + 1, config_.maxDepth);
  });
  return Modify(uid, path, [&](NodeDocument& document) {
    Path child = path;
    // Adds a last slot that each key overwrites in turn. With path {a}, the children
    // {"x":1,"y":null} set a/x and remove a/y.
    child.emplace_back();
    children.ForEachMember([&](const std::string& key, const NodeValue& value) {
      child.back() = key;
      document.Set(child, value);
    });
  });
}

void NodeService::Delete(const std::string& uid, const Path& path) {
  Modify(uid, path, [&](NodeDocument& document) { document.Set(path, NodeValue()); });
}

}  // namespace tintrix::server
