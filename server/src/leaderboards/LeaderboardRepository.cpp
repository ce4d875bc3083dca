/*
 * Builds and runs the SQL that stores, finds and removes leaderboard entries. An upload is one
 * upsert: the insert is joined to a conflict clause chosen by the board's rule, so the database
 * itself decides whether the new score takes the entry's place. Places are (sort_key, seq) pairs
 * in which lower ranks first, the same order the in-memory index uses. The functions open no
 * transaction of their own and run on the connection they are given.
 */
#include "leaderboards/LeaderboardRepository.h"

#include <string_view>

#include "storage/StorageError.h"

namespace tintrix::server::entries {
namespace {

// Columns are read by position, so every query whose rows end up here must select owner, name,
// score, extra, sort_key and seq in that order.
EntryRecord ReadEntry(const Row& row) {
  return {row.Text(0), row.Text(1), row.Int(2), row.Text(3), {row.Int(4), row.Int(5)}};
}

// Name and extra follow every upload; the place (sort key and sequence) changes only when
// the rule takes the new score: always under "latest" when it differs, only when it sorts
// lower under "best". An unchanged place keeps its sequence, so ties stay as they were.
constexpr std::string_view kOnConflict =
    "ON CONFLICT (board, owner) DO UPDATE SET name = excluded.name, extra = excluded.extra, "
    "updated_at = excluded.updated_at, ";

// All three columns test the same condition, so score, key and sequence move together or not at
// all. On a board ordered highest first with 500 stored as key -500, an upload of 700 has key
// -700, which is lower and replaces it; another 500 is not lower and keeps the old sequence.
constexpr std::string_view kKeepBest =
    "score = CASE WHEN excluded.sort_key < lb_entries.sort_key THEN excluded.score "
    "ELSE lb_entries.score END, "
    "seq = CASE WHEN excluded.sort_key < lb_entries.sort_key THEN excluded.seq "
    "ELSE lb_entries.seq END, "
    "sort_key = CASE WHEN excluded.sort_key < lb_entries.sort_key THEN excluded.sort_key "
    "ELSE lb_entries.sort_key END ";

constexpr std::string_view kKeepLatest =
    "score = excluded.score, "
    "seq = CASE WHEN excluded.sort_key <> lb_entries.sort_key THEN excluded.seq "
    "ELSE lb_entries.seq END, "
    "sort_key = excluded.sort_key ";

constexpr std::string_view kReturning = "RETURNING owner, name, score, extra, sort_key, seq";

// An owner without an account fails the foreign key, which leaves nothing behind.
constexpr std::string_view kInsertOne =
    "INSERT INTO lb_entries(board, owner, name, score, extra, sort_key, seq, updated_at) "
    "VALUES ($1, $2, $3, $4, $5, $6, $8, $7) ";

}  // namespace

// The insert does nothing for a known key and returns no id, so the number is read back
// separately; the row is there either way.
std::int64_t EnsureBoard(Connection& db, const std::string& key) {
  db.Execute("INSERT INTO boards(key) VALUES ($1) ON CONFLICT (key) DO NOTHING", {key});
  return db.Query("SELECT id FROM boards WHERE key = $1", {key})[0].Int(0);
}

std::string UploadStatement(std::string_view insert, UpdateRule rule) {
  std::string sql(insert);
  sql += kOnConflict;
  sql += rule == UpdateRule::Best ? kKeepBest : kKeepLatest;
  sql += kReturning;
  return sql;
}

std::int64_t SortKey(const LeaderboardConfig& board, std::int64_t score) {
  return board.order == SortOrder::Ascending ? score : -score;
}

std::optional<EntryRecord> Upload(Connection& db, const Board& board, const std::string& owner,
                                  const std::string& name, std::int64_t score,
                                  const std::string& extra, std::int64_t now, std::int64_t seq) {
  // Each statement is built once, on the first call. Its arguments follow the placeholder numbers,
  // not the column list: `now` is $7 and `seq` is $8.
  static const std::string kBest = UploadStatement(kInsertOne, UpdateRule::Best);
  static const std::string kLatest = UploadStatement(kInsertOne, UpdateRule::Latest);
  try {
    const Rows rows =
        db.Query(board.config.update == UpdateRule::Best ? kBest : kLatest,
                 {board.id, owner, name, score, extra, SortKey(board.config, score), now, seq});
    if (rows.empty()) return std::nullopt;
    return ReadEntry(rows[0]);
  } catch (const StorageError& error) {
    if (error.ForeignKeyViolation()) return std::nullopt;
    throw;
  }
}

std::int64_t LargestSeq(Connection& db) {
  return db.Query("SELECT COALESCE(MAX(seq), 0) FROM lb_entries")[0].Int(0);
}

std::optional<EntryRecord> Find(Connection& db, std::int64_t board, const std::string& owner) {
  const Rows rows = db.Query(
      "SELECT owner, name, score, extra, sort_key, seq FROM lb_entries "
      "WHERE board = $1 AND owner = $2",
      {board, owner});
  if (rows.empty()) return std::nullopt;
  return ReadEntry(rows[0]);
}

// Both ends are included, and the row comparison orders by sequence within equal sort keys, as the
// tree does.
std::vector<EntryRecord> Between(Connection& db, std::int64_t board, const BoardIndex::Key& first,
                                 const BoardIndex::Key& last, std::int64_t limit) {
  const Rows rows = db.Query(
      "SELECT owner, name, score, extra, sort_key, seq FROM lb_entries "
      "WHERE board = $1 AND (sort_key, seq) >= ($2, $3) AND (sort_key, seq) <= ($4, $5) "
      "ORDER BY sort_key, seq LIMIT $6",
      {board, first.first, first.second, last.first, last.second, limit});
  std::vector<EntryRecord> out;
  out.reserve(rows.size());
  for (const Row& row : rows)
    out.push_back(ReadEntry(row));
  return out;
}

bool Delete(Connection& db, std::int64_t board, const std::string& owner) {
  return db.Execute("DELETE FROM lb_entries WHERE board = $1 AND owner = $2", {board, owner}) == 1;
}

std::int64_t DeleteAll(Connection& db, const std::string& owner) {
  return db.Execute("DELETE FROM lb_entries WHERE owner = $1", {owner});
}

}  // namespace tintrix::server::entries
