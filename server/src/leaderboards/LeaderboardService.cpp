/*
 * Answers leaderboard requests by combining stored entries with the in-memory index that supplies
 * their ranks. Load must run first: it numbers the boards, fills the index and installs the store
 * hooks that apply this process's own writes to it. On PostgreSQL a background thread also follows
 * the change log, and lists are served from mirrored details; on SQLite the details come from the
 * database. Uploads and deletions go through the store, never straight into the index. Index
 * places count from 0, so the rank sent out is one more.
 */
#include "leaderboards/LeaderboardService.h"

#include <chrono>
#include <limits>

#include "auth/EmailRules.h"
#include "core/ApiError.h"
#include "core/Clock.h"
#include "core/Logger.h"
#include "http/JsonBody.h"
#include "leaderboards/LeaderboardRepository.h"
#include "leaderboards/UploadWrite.h"
#include "storage/Store.h"

namespace tintrix::server {
LeaderboardService::LeaderboardService(Store& store, std::vector<LeaderboardConfig> boards,
                                       std::int64_t logRetention, const Logger& logger,
                                       std::chrono::milliseconds followInterval)
    : store_(store), logger_(logger), logRetention_(logRetention), followInterval_(followInterval) {
  for (auto& board : boards) {
    order_.push_back(board.key);
    // The key is copied first because the board that holds it is moved from in the same call.
    std::string key = board.key;
    boards_.emplace(std::move(key), Board{0, std::move(board)});
  }
}

LeaderboardService::~LeaderboardService() {
  StopFollowing();
}

// Can be called again, as the destructor does: a thread already joined is no longer joinable.
// Setting the flag under the mutex keeps the loop from missing it between its test and its sleep.
// The join waits for a round in progress.
void LeaderboardService::StopFollowing() {
  {
    std::lock_guard lock(followerMutex_);
    stopFollowing_ = true;
  }
  followerWake_.notify_all();
  if (follower_.joinable()) follower_.join();
}

// The wait returns false when the interval passes without a stop, which starts a round, and true
// once the flag is set, which ends the loop. The mutex is released during the round so that
// setting the flag need not wait for the database.
void LeaderboardService::FollowLoop() {
  std::unique_lock lock(followerMutex_);
  while (!followerWake_.wait_for(lock, followInterval_, [this] { return stopFollowing_; })) {
    lock.unlock();
    try {
      index_.Follow(store_);
    } catch (const std::exception& e) {
      // The next round tries again; reads go on with the index as it is.
      logger_.Warning(std::string("leaderboard index: following the change log failed: ") +
                      e.what());
    }
    lock.lock();
  }
}

// The order matters: Rebuild loads only tracked boards and picks its columns by the mirror
// setting, so Track and SetMirrored come before it. The hooks are set after it, so that the first
// write they handle is applied on top of a loaded index.
void LeaderboardService::Load() {
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::int64_t> ids;
  store_.Write([&](Connection& db) {
    ids.clear();
    for (auto& [key, board] : boards_) {
      board.id = entries::EnsureBoard(db, key);
      ids.push_back(board.id);
    }
  });
  index_.Track(ids);
  index_.SetMirrored(store_.GetDialect() == Dialect::Postgres);
  store_.Read([&](Connection& db) {
    index_.Rebuild(db);
    // Numbering continues above the largest stored sequence: with 41 stored the next number is 42,
    // so a new score ranks after earlier equal ones.
    if (db.GetDialect() == Dialect::Sqlite) nextSeq_ = entries::LargestSeq(db) + 1;
  });
  std::size_t total = 0;
  for (const auto id : ids) {
    total += index_.WithBoard(id, [](const BoardIndex& index) { return index.Size(); });
  }
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - started)
                          .count();
  logger_.Info("leaderboard index: " + std::to_string(total) + " entries on " +
               std::to_string(order_.size()) + " boards in " + std::to_string(millis) + " ms");
  // Pruning comes after applying because it counts back from the index's cursor, which the apply
  // moves forward.
  store_.SetBoardHooks({[this](Connection& db) { index_.ReadOwnLog(db); },
                        [this](Connection& db) {
                          index_.ApplyOwnLog(db);
                          index_.Prune(db, logRetention_);
                        }});
  // Other processes can write to the same PostgreSQL database, so their log rows have to be
  // fetched. The joinable test matters on a second Load, since assigning over a running thread
  // terminates the program.
  if (store_.GetDialect() == Dialect::Postgres && !follower_.joinable()) {
    follower_ = std::thread([this] { FollowLoop(); });
  }
}

const Board& LeaderboardService::Find(const std::string& key) const {
  const auto found = boards_.find(key);
  if (found == boards_.end()) {
    throw ApiError::NotFound("BOARD_NOT_FOUND", "There is no leaderboard with that key.");
  }
  return found->second;
}

void LeaderboardService::Follow() {
  if (store_.GetDialect() == Dialect::Postgres) index_.Follow(store_);
}

LeaderboardService::Json LeaderboardService::EntryJson(const EntryRecord& entry, std::int64_t rank,
                                                       bool mine) {
  Json out;
  out["rank"] = rank;
  out["name"] = entry.name;
  out["score"] = entry.score;
  out["extra"] = entry.extra;
  out["mine"] = mine;
  return out;
}

LeaderboardService::Json LeaderboardService::Boards() const {
  Json list = Json::array();
  for (const auto& key : order_) {
    const LeaderboardConfig& board = boards_.at(key).config;
    Json item;
    item["key"] = board.key;
    item["name"] = board.name;
    item["order"] = board.order == SortOrder::Ascending ? "ascending" : "descending";
    item["update"] = board.update == UpdateRule::Best ? "best" : "latest";
    list.push_back(std::move(item));
  }
  Json out;
  out["boards"] = std::move(list);
  return out;
}

LeaderboardService::Json LeaderboardService::Upload(const std::string& key, const std::string& uid,
                                                    const Json& body) {
  const Board& found = Find(key);
  const LeaderboardConfig& board = found.config;
  RequireObject(body);
  const std::string name = RequireString(body, "name");
  // The name's limit counts code points while the limit on `extra` below counts bytes: ten
  // two-byte letters count as 10 in a name but as 20 in `extra`.
  if (name.empty() || CodePointCount(name) > static_cast<std::size_t>(board.maxNameLength) ||
      !IsPrintableUtf8(name)) {
    throw ApiError::BadRequest(
        "INVALID_NAME",
        "\"name\" must be 1 to " + std::to_string(board.maxNameLength) + " printable characters.");
  }
  const auto scoreMember = body.find("score");
  if (scoreMember == body.end() || !scoreMember->is_number_integer()) {
    throw ApiError::BadRequest("INVALID_SCORE", "\"score\" must be an integer.");
  }
  const std::int64_t score = RequireInteger(body, "score");
  // Within 32 bits a score can be negated for the sort key without overflowing 64.
  if (score < std::numeric_limits<std::int32_t>::min() ||
      score > std::numeric_limits<std::int32_t>::max()) {
    throw ApiError::BadRequest("INVALID_SCORE", "\"score\" must fit in 32 bits.");
  }
  const std::string extra = OptionalString(body, "extra");
  if (extra.size() > static_cast<std::size_t>(board.maxExtraBytes) || !IsPrintableUtf8(extra)) {
    throw ApiError::BadRequest("INVALID_EXTRA", "\"extra\" must be at most " +
                                                    std::to_string(board.maxExtraBytes) +
                                                    " bytes of printable text.");
  }
  // On SQLite the writer alone draws sequence numbers; PostgreSQL draws them itself.
  UploadWrite write(found, uid, name, score, extra, NowMillis(), &nextSeq_);
  store_.WriteBatchable(write, true);
  const EntryRecord& entry = write.Result();
  // The writer brought the index up to date before it acknowledged the write.
  const auto before =
      index_.WithBoard(found.id, [&](const BoardIndex& index) { return index.Before(entry.key); });
  Json out;
  out["entry"] = EntryJson(entry, static_cast<std::int64_t>(before) + 1, true);
  return out;
}

LeaderboardService::Json LeaderboardService::Top(const std::string& key, std::int64_t skip,
                                                 std::int64_t take,
                                                 const std::optional<std::string>& uid) {
  const std::int64_t board = Find(key).id;
  // The index works with unsigned sizes, so negatives must be refused before the casts. A `skip`
  // past the end is accepted and gives an empty list.
  if (skip < 0 || take < 0 || take > kMaxTake) {
    throw ApiError::BadRequest(
        "INVALID_QUERY", "skip must be 0 or more and take 0 to " + std::to_string(kMaxTake) + ".");
  }
  if (index_.mirrored()) {
    // Ranks and details from memory, as the follower last left them: no database round trip.
    return index_.WithMirror(board, [&](const BoardIndex& index,
                                        const LeaderboardIndex::Mirror& mirror) {
      const auto keys = index.Range(static_cast<std::size_t>(skip), static_cast<std::size_t>(take));
      Json list = Json::array();
      // The rank comes from the place in `keys`, not from the length of `list`: with skip 10 the
      // third key ranks 13 even when the second was left out.
      for (std::size_t at = 0; at < keys.size(); ++at) {
        const auto found = mirror.byKey.find(keys[at]);
        if (found == mirror.byKey.end()) continue;  // moved on; the next follow places it
        list.push_back(EntryJson(found->second, skip + static_cast<std::int64_t>(at) + 1,
                                 uid && *uid == found->second.owner));
      }
      Json out;
      out["entries"] = std::move(list);
      return out;
    });
  }
  return store_.Read([&](Connection& db) {
    const auto keys = index_.WithBoard(board, [&](const BoardIndex& index) {
      return index.Range(static_cast<std::size_t>(skip), static_cast<std::size_t>(take));
    });
    Json list = Json::array();
    if (!keys.empty()) {
      // The index lock is no longer held here, and the query covers the whole span between the
      // outer keys, so it may return rows that are not among them.
      const auto rows = entries::Between(db, board, keys.front(), keys.back(),
                                         static_cast<std::int64_t>(keys.size()));
      // Ranks come from the index; a row that moved since is left out rather than misplaced.
      std::size_t at = 0;
      // Both lists are in key order, so one forward pass pairs them. With skip 10 and keys (-900,
      // 4), (-700, 2), (-500, 9), row (-900, 4) gets rank 11. A row (-600, 12) stops at the third
      // key, differs from it and is skipped; row (-500, 9) then matches and gets rank 13.
      for (const auto& row : rows) {
        while (at < keys.size() && keys[at] < row.key)
          ++at;
        if (at == keys.size()) break;
        if (keys[at] != row.key) continue;
        list.push_back(
            EntryJson(row, skip + static_cast<std::int64_t>(at) + 1, uid && *uid == row.owner));
      }
    }
    Json out;
    out["entries"] = std::move(list);
    return out;
  });
}

// Tries the mirror first, going from owner to place and from place to record, with the rank
// counted under the same lock. When that finds nothing, or there is no mirror, the database
// decides whether the entry exists.
LeaderboardService::Json LeaderboardService::Mine(const std::string& key, const std::string& uid) {
  const std::int64_t board = Find(key).id;
  if (index_.mirrored()) {
    std::optional<Json> mine = index_.WithMirror(
        board,
        [&](const BoardIndex& index,
            const LeaderboardIndex::Mirror& mirror) -> std::optional<Json> {
          const auto place = mirror.byOwner.find(std::string_view(uid));
          if (place == mirror.byOwner.end()) return std::nullopt;
          const auto found = mirror.byKey.find(place->second);
          if (found == mirror.byKey.end()) return std::nullopt;
          Json out;
          out["entry"] = EntryJson(
              found->second, static_cast<std::int64_t>(index.Before(place->second)) + 1, true);
          return out;
        });
    if (mine) return *mine;
    // Not in the mirror: no entry, or one made through another server moments ago.
  }
  const auto entry = store_.Read([&](Connection& db) { return entries::Find(db, board, uid); });
  if (!entry) {
    throw ApiError::NotFound("ENTRY_NOT_FOUND", "You have no entry on this board.");
  }
  // The stored entry is the truth; an index that does not hold its key yet has not followed
  // the write (made through another server process), so it follows now.
  const auto indexed = [&] {
    return index_.WithBoard(board,
                            [&](const BoardIndex& index) { return index.Contains(entry->key); });
  };
  // Before counts for absent keys too, so an index that lags would still give a rank; testing for
  // the key shows whether a catch-up is needed. On SQLite Follow does nothing.
  if (!indexed()) Follow();
  const auto before =
      index_.WithBoard(board, [&](const BoardIndex& index) { return index.Before(entry->key); });
  Json out;
  out["entry"] = EntryJson(*entry, static_cast<std::int64_t>(before) + 1, true);
  return out;
}

LeaderboardService::Json LeaderboardService::Count(const std::string& key) {
  const std::int64_t board = Find(key).id;
  Json out;
  out["count"] = index_.WithBoard(board, [](const BoardIndex& index) { return index.Size(); });
  return out;
}

// Deleting an entry that does not exist is no error and answers `deleted` false. The index is not
// touched here; the change reaches it through the log.
LeaderboardService::Json LeaderboardService::DeleteMine(const std::string& key,
                                                        const std::string& uid) {
  const std::int64_t board = Find(key).id;
  const bool deleted =
      store_.Write([&](Connection& db) { return entries::Delete(db, board, uid); }, true);
  Json out;
  out["deleted"] = deleted;
  return out;
}

// Covers every board in one statement. Here `deleted` is a count, 0 when the player had no
// entries, not the true or false of DeleteMine.
LeaderboardService::Json LeaderboardService::ResetPlayer(const std::string& uid) {
  const std::int64_t deleted =
      store_.Write([&](Connection& db) { return entries::DeleteAll(db, uid); }, true);
  Json out;
  out["deleted"] = deleted;
  return out;
}

}  // namespace tintrix::server
