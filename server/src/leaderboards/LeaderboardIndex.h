#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "leaderboards/BoardIndex.h"
#include "leaderboards/LeaderboardRepository.h"
#include "storage/Row.h"

namespace tintrix::server {

class Connection;
class Store;

// The rank index of every board, kept in step with the database through lb_log: every change
// of an entry's place is a log row written by a trigger in the same transaction, and writers
// hold a lock until commit so ids appear in commit order. An index that has applied the log up
// to id N reflects every commit up to N — its own process's and any other's on the same
// database. A process that fell behind the pruned part of the log rebuilds from the entries.
class LeaderboardIndex {
 public:
  // Entry details by place and places by owner, kept beside the tree when mirroring.
  struct Mirror {
    struct KeyHash {
      std::size_t operator()(const BoardIndex::Key& k) const noexcept {
        return std::hash<std::int64_t>()(k.first * 1000003 ^ k.second);
      }
    };
    std::unordered_map<BoardIndex::Key, EntryRecord, KeyHash> byKey;
    // Owner ids point into byKey's records (map nodes keep their place), so each id is stored
    // once; every one names a record held under the key it maps to.
    std::unordered_map<std::string_view, BoardIndex::Key> byOwner;

    // The record at `key` for its owner, replacing what either held.
    void Place(const BoardIndex::Key& key, EntryRecord record);
    void Remove(const BoardIndex::Key& key);
  };

  // The boards (by number) to index; log rows of other boards are skipped.
  void Track(const std::vector<std::int64_t>& boards);
  // Also keeps every entry's details in memory, following them through the log (PostgreSQL,
  // whose log records detail changes): reads then need no database round trip. Before Rebuild.
  void SetMirrored(bool mirrored) { mirrored_ = mirrored; }
  bool mirrored() const { return mirrored_; }

  // Loads every entry of the known boards in one snapshot.
  void Rebuild(Connection& db);
  // Applies log rows committed since the last call.
  void CatchUp(Connection& db);
  // The writer's catch-up, in two steps around each commit of leaderboard changes: inside the
  // transaction, which holds the board lock, the log is read up to the transaction's own rows
  // (on PostgreSQL in the commit's round trip); once the commit succeeded they are applied.
  void ReadOwnLog(Connection& db);
  void ApplyOwnLog(Connection& db);
  // CatchUp for a reader that must see every write acknowledged before it arrived: readers
  // that arrive together share one query instead of each sending their own.
  // Waiting readers hold no database connection; the catch-up borrows one.
  void Follow(Store& store);
  // Drops log rows older than `retention` rows behind this index (writer connection only).
  void Prune(Connection& db, std::int64_t retention);

  template <class F>
  auto WithBoard(std::int64_t board, F&& fn) const {
    std::shared_lock lock(mutex_);
    return fn(boards_.at(board));
  }
  // The board's tree and mirror together, under one lock (mirrored only).
  template <class F>
  auto WithMirror(std::int64_t board, F&& fn) const {
    std::shared_lock lock(mutex_);
    return fn(boards_.at(board), mirrors_.at(board));
  }

  std::int64_t Cursor() const;

 private:
  void Apply(const Rows& rows);
  static void ApplyDetails(Mirror& mirror, const Row& row);
  std::string_view LogQuery() const;

  std::mutex followMutex_;
  std::atomic<std::uint64_t> followsStarted_{0};
  std::uint64_t lastFollowFinished_ = 0;  // the start number of the last finished follow

  mutable std::shared_mutex mutex_;
  std::map<std::int64_t, BoardIndex> boards_;
  std::map<std::int64_t, Mirror> mirrors_;
  bool mirrored_ = false;
  std::int64_t cursor_ = 0;
  std::int64_t prunedThrough_ = -1;  // -1: not read yet

  // What ReadOwnLog read, after the cursor it read from (writer thread only).
  std::int64_t ownFrom_ = 0;
  std::optional<Rows> ownRows_;
};

}  // namespace tintrix::server
