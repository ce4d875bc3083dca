/*
 * Applies queued changes to players' stored JSON nodes and leaves each outcome, a result or a
 * rejection, in the write object itself. RunTogether gets a document from stored text through
 * Load, lets ApplyTo run the change and serialize it again, then writes the text back. Empty text
 * stands for "no node" throughout: it loads as an empty document and is stored by deleting the
 * row. SQLite takes the writes one by one, while PostgreSQL gathers them by uid so that several
 * changes of one node end in a single row write.
 */
#include "nodes/NodeWrite.h"

#include <map>
#include <set>

#include "core/ApiError.h"
#include "core/Clock.h"
#include "storage/Connection.h"
#include "storage/PgArray.h"

namespace tintrix::server {
namespace {

// Only the address counts: Kind returns it, so NodeWrite objects compare equal to each other and
// to no other kind.
constexpr char kKind = 0;

ApiError UserGone() {
  return ApiError::Unauthorized("USER_NOT_FOUND", "The account no longer exists.");
}

// Stored documents were checked against the depth limit when written; a limit lowered since
// must not make them unreadable.
constexpr int kStoredDepthLimit = 1024;

// Written only while the account exists, so a deleted player's token cannot bring the node
// back.
constexpr std::string_view kUpsertOne =
    "INSERT INTO nodes(uid, body, updated_at) SELECT uid, $2, $3 FROM users WHERE uid = $1 "
    "ON CONFLICT (uid) DO UPDATE SET body = excluded.body, updated_at = excluded.updated_at";

// A uid without an account drops out in the join, and RETURNING tells which ones were written. The
// uids passed in must be distinct, because ON CONFLICT DO UPDATE refuses to touch one row twice in
// a statement.
constexpr std::string_view kUpsertMany =
    "INSERT INTO nodes(uid, body, updated_at) "
    "SELECT users.uid, u.body, $3 FROM unnest($1::text[], $2::text[]) AS u(uid, body) "
    "JOIN users ON users.uid = u.uid "
    "ON CONFLICT (uid) DO UPDATE SET body = excluded.body, updated_at = excluded.updated_at "
    "RETURNING uid";

}  // namespace

NodeWrite::NodeWrite(std::string uid, NodeDocument::Path path, Change change,
                     std::size_t maxNodeBytes)
    : uid_(std::move(uid)),
      path_(std::move(path)),
      change_(std::move(change)),
      maxNodeBytes_(maxNodeBytes) {}

const void* NodeWrite::Kind() const {
  return &kKind;
}

NodeDocument NodeWrite::Load(const std::string& text) {
  // Empty text is not valid JSON, so it must not reach Parse.
  if (text.empty()) return NodeDocument();
  return NodeDocument(NodeValue::Parse(text, kStoredDepthLimit));
}

bool NodeWrite::ApplyTo(NodeDocument& document, std::string& text) {
  // Changed in place: the document is read again from its text only when the change is refused.
  change_(document);
  // A null root becomes "" and not "null", which makes the callers delete the row.
  std::string changed = document.Root().IsNull() ? std::string() : document.Root().Dump();
  // The limit covers the whole serialized node, not just the changed part; a node of exactly
  // maxNodeBytes_ still fits.
  if (changed.size() > maxNodeBytes_) {
    Reject(std::make_exception_ptr(
        ApiError(413, "NODE_TOO_LARGE",
                 "The player's node would exceed " + std::to_string(maxNodeBytes_) + " bytes.")));
    // The text has not been touched yet, so it still gives the document as it was before the
    // change, ready for the next write of the same player.
    document = Load(text);
    return false;
  }
  const NodeValue* at = document.Get(path_);
  result_ = at == nullptr ? "null" : at->Dump();
  text = std::move(changed);
  return true;
}

void NodeWrite::RunTogether(Connection& db, std::span<BatchableWrite* const> writes) const {
  const std::int64_t now = NowMillis();
  if (db.GetDialect() == Dialect::Sqlite) {
    for (BatchableWrite* base : writes) {
      auto& write = static_cast<NodeWrite&>(*base);
      // Read afresh for each write, so a second change of the same player starts from what the
      // first one stored.
      const Rows rows = db.Query("SELECT body FROM nodes WHERE uid = $1", {write.uid_});
      std::string text = rows.empty() ? std::string() : rows[0].Text(0);
      NodeDocument document = Load(text);
      if (!write.ApplyTo(document, text)) continue;
      if (text.empty()) {
        db.Execute("DELETE FROM nodes WHERE uid = $1", {write.uid_});
      } else if (db.Execute(kUpsertOne, {write.uid_, text, now}) == 0) {
        write.Reject(std::make_exception_ptr(UserGone()));
      }
    }
    return;
  }

  // PostgreSQL: lock and read every touched node at once (in uid order, so two server
  // processes cannot deadlock), apply the changes in order, write the results back at once.
  std::set<std::string> uids;
  // The set sorts and removes duplicates: writes for b, a, b lock and read just a and b.
  for (BatchableWrite* base : writes)
    uids.insert(static_cast<NodeWrite&>(*base).uid_);
  PgArray wanted;
  for (const auto& uid : uids)
    wanted.AddText(uid);
  struct Stored {
    NodeDocument document;
    std::string text;
  };
  std::map<std::string, Stored> documents;
  // Players without a stored node get an empty entry too, so the at() calls below find every uid.
  for (const auto& uid : uids)
    documents.emplace(uid, Stored{});
  for (const Row& row :
       db.Query("SELECT uid, body FROM nodes WHERE uid = ANY($1::text[]) ORDER BY uid FOR UPDATE",
                {wanted.Text()})) {
    Stored& stored = documents.at(row.Text(0));
    stored.text = row.Text(1);
    stored.document = Load(stored.text);
  }
  std::set<std::string> changed;
  for (BatchableWrite* base : writes) {
    auto& write = static_cast<NodeWrite&>(*base);
    Stored& stored = documents.at(write.uid_);
    // Later writes of the same player see this change in memory. Three accepted writes of one uid
    // give one entry here and one row write with the last text.
    if (write.ApplyTo(stored.document, stored.text)) changed.insert(write.uid_);
  }
  PgArray upsertUids, upsertBodies, removed;
  bool anyRemoved = false;
  bool anyUpserted = false;
  for (const auto& uid : changed) {
    const std::string& text = documents.at(uid).text;
    // Only the final text decides: a node set by one write and removed by a later one is just
    // deleted.
    if (text.empty()) {
      removed.AddText(uid);
      anyRemoved = true;
    } else {
      upsertUids.AddText(uid);
      upsertBodies.AddText(text);
      anyUpserted = true;
    }
  }
  if (anyRemoved) db.Execute("DELETE FROM nodes WHERE uid = ANY($1::text[])", {removed.Text()});
  std::set<std::string> written;
  if (anyUpserted) {
    for (const Row& row : db.Query(kUpsertMany, {upsertUids.Text(), upsertBodies.Text(), now})) {
      written.insert(row.Text(0));
    }
  }
  for (BatchableWrite* base : writes) {
    auto& write = static_cast<NodeWrite&>(*base);
    // Rejected writes keep their own error, and a removal needs no account. The rest fail together
    // when their uid did not come back from the upsert, since none of their changes was stored.
    if (write.Rejection() || documents.at(write.uid_).text.empty()) continue;
    if (changed.contains(write.uid_) && !written.contains(write.uid_)) {
      write.Reject(std::make_exception_ptr(UserGone()));
    }
  }
}

}  // namespace tintrix::server
