#include "leaderboards/LeaderboardIndex.h"

#include <mutex>

#include "storage/Connection.h"
#include "storage/Store.h"

namespace tintrix::server {
namespace {

constexpr std::int64_t kPage = 50000;

constexpr std::string_view kLogAfter =
    "SELECT id, board, old_key, old_seq, new_key, new_seq FROM lb_log WHERE id > $1 "
    "ORDER BY id LIMIT $2";
// With the entry now at the row's new place, if it is still there; if it moved on since, a
// later row of the log brings it.
constexpr std::string_view kLogAfterWithDetails =
    "SELECT l.id, l.board, l.old_key, l.old_seq, l.new_key, l.new_seq, e.owner, e.name, e.score, "
    "e.extra FROM lb_log l LEFT JOIN lb_entries e ON e.board = l.board AND e.sort_key = "
    "l.new_key AND e.seq = l.new_seq WHERE l.id > $1 ORDER BY l.id LIMIT $2";

std::int64_t PrunedThrough(Connection& db) {
  const Rows rows = db.Query("SELECT value FROM counters WHERE name = 'lb_log_pruned'");
  return rows.empty() ? 0 : rows[0].Int(0);
}

}  // namespace

void LeaderboardIndex::Mirror::Place(const BoardIndex::Key& key, EntryRecord record) {
  Remove(key);
  const auto placed = byKey.emplace(key, std::move(record)).first;
  const std::string_view owner = placed->second.owner;
  byOwner.erase(owner);  // the owner's older place, if its row has not come yet
  byOwner.emplace(owner, key);
}

void LeaderboardIndex::Mirror::Remove(const BoardIndex::Key& key) {
  const auto found = byKey.find(key);
  if (found == byKey.end()) return;
  const auto owner = byOwner.find(std::string_view(found->second.owner));
  if (owner != byOwner.end() && owner->second == key) byOwner.erase(owner);
  byKey.erase(found);
}

void LeaderboardIndex::Track(const std::vector<std::int64_t>& boards) {
  std::unique_lock lock(mutex_);
  for (const auto board : boards) {
    boards_[board];
    mirrors_[board];
  }
}

std::string_view LeaderboardIndex::LogQuery() const {
  return mirrored_ ? kLogAfterWithDetails : kLogAfter;
}

std::int64_t LeaderboardIndex::Cursor() const {
  std::shared_lock lock(mutex_);
  return cursor_;
}

void LeaderboardIndex::Rebuild(Connection& db) {
  std::map<std::int64_t, BoardIndex> fresh;
  std::map<std::int64_t, Mirror> freshMirrors;
  std::int64_t cursor = 0;
  db.BeginSnapshot();
  try {
    const Rows newest = db.Query("SELECT COALESCE(MAX(id), 0) FROM lb_log");
    cursor = newest[0].Int(0);
    {
      std::shared_lock lock(mutex_);
      for (const auto& [board, unused] : boards_)
        fresh[board];
    }
    for (auto& [board, index] : fresh) {
      Mirror& mirror = freshMirrors[board];
      // Keyset pages along the board's own index, so memory stays bounded on big boards.
      BoardIndex::Key after{INT64_MIN, INT64_MIN};
      while (true) {
        const Rows rows =
            db.Query(mirrored_ ? "SELECT sort_key, seq, owner, name, score, extra FROM lb_entries "
                                 "WHERE board = $1 AND (sort_key, seq) > ($2, $3) "
                                 "ORDER BY sort_key, seq LIMIT $4"
                               : "SELECT sort_key, seq FROM lb_entries WHERE board = $1 AND "
                                 "(sort_key, seq) > ($2, $3) ORDER BY sort_key, seq LIMIT $4",
                     {board, after.first, after.second, kPage});
        for (const Row& row : rows) {
          const BoardIndex::Key key{row.Int(0), row.Int(1)};
          index.Insert(key);
          if (mirrored_)
            mirror.Place(key, {row.Text(2), row.Text(3), row.Int(4), row.Text(5), key});
        }
        if (static_cast<std::int64_t>(rows.size()) < kPage) break;
        after = {rows.back().Int(0), rows.back().Int(1)};
      }
    }
    db.Commit();
  } catch (...) {
    try {
      db.Rollback();
    } catch (...) {
      // Nothing left to undo.
    }
    throw;
  }
  std::unique_lock lock(mutex_);
  boards_ = std::move(fresh);
  mirrors_ = std::move(freshMirrors);
  cursor_ = cursor;
}

void LeaderboardIndex::Apply(const Rows& rows) {
  std::unique_lock lock(mutex_);
  for (const Row& row : rows) {
    const std::int64_t id = row.Int(0);
    if (id <= cursor_) continue;  // another thread got here first
    const auto board = boards_.find(row.Int(1));
    if (board != boards_.end()) {
      if (!row.IsNull(2)) board->second.Erase({row.Int(2), row.Int(3)});
      if (!row.IsNull(4)) board->second.Insert({row.Int(4), row.Int(5)});
      if (mirrored_) ApplyDetails(mirrors_[board->first], row);
    }
    cursor_ = id;
  }
}

void LeaderboardIndex::ApplyDetails(Mirror& mirror, const Row& row) {
  if (!row.IsNull(2)) mirror.Remove({row.Int(2), row.Int(3)});
  // Details come with the row when the entry is still at its new place.
  if (!row.IsNull(4) && !row.IsNull(6)) {
    const BoardIndex::Key key{row.Int(4), row.Int(5)};
    mirror.Place(key, {row.Text(6), row.Text(7), row.Int(8), row.Text(9), key});
  }
}

void LeaderboardIndex::CatchUp(Connection& db) {
  while (true) {
    const std::int64_t from = Cursor();
    const Rows rows = db.Query(LogQuery(), {from, kPage});
    if (rows.empty()) return;
    // Ids skip after a rolled-back transaction; a skip over pruned rows means our view of
    // the log is incomplete and the index must be rebuilt.
    if (rows[0].Int(0) != from + 1 && PrunedThrough(db) > from) {
      Rebuild(db);
      continue;
    }
    Apply(rows);
    if (static_cast<std::int64_t>(rows.size()) < kPage) return;
  }
}

void LeaderboardIndex::ReadOwnLog(Connection& db) {
  ownFrom_ = Cursor();
  ownRows_.reset();
  db.QueryLater(LogQuery(), {ownFrom_, kPage}, [this](Rows rows) { ownRows_ = std::move(rows); });
}

void LeaderboardIndex::ApplyOwnLog(Connection& db) {
  std::optional<Rows> rows = std::move(ownRows_);
  ownRows_.reset();
  // Rows that skip ids (after a rolled-back transaction, or over pruned rows) or fill a whole
  // page leave the rest to the ordinary catch-up.
  if (!rows || (!rows->empty() && (*rows)[0].Int(0) != ownFrom_ + 1)) {
    CatchUp(db);
    return;
  }
  Apply(*rows);
  if (static_cast<std::int64_t>(rows->size()) == kPage) CatchUp(db);
}

void LeaderboardIndex::Follow(Store& store) {
  const std::uint64_t arrived = followsStarted_.load();
  std::lock_guard lock(followMutex_);
  // A catch-up that started after this reader arrived has seen all it needs.
  if (lastFollowFinished_ > arrived) return;
  const std::uint64_t started = ++followsStarted_;
  store.Read([&](Connection& db) { CatchUp(db); });
  lastFollowFinished_ = started;
}

void LeaderboardIndex::Prune(Connection& db, std::int64_t retention) {
  const std::int64_t cursor = Cursor();
  if (prunedThrough_ < 0) prunedThrough_ = PrunedThrough(db);
  if (cursor - prunedThrough_ < 2 * retention) return;
  // A bounded step per call keeps the writer's transaction short.
  const std::int64_t through = std::min(cursor - retention, prunedThrough_ + kPage);
  db.BeginWrite();
  try {
    db.Execute("DELETE FROM lb_log WHERE id <= $1", {through});
    db.Execute("UPDATE counters SET value = $1 WHERE name = 'lb_log_pruned' AND value < $1",
               {through});
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
  prunedThrough_ = through;
}

}  // namespace tintrix::server
