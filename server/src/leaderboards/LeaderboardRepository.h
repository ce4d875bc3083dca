#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "leaderboards/BoardIndex.h"
#include "storage/Connection.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

// A configured board and its number in the database.
struct Board {
  std::int64_t id = 0;
  LeaderboardConfig config;
};

struct EntryRecord {
  std::string owner;
  std::string name;
  std::int64_t score = 0;
  std::string extra;
  BoardIndex::Key key;
};

// The SQL of leaderboard entries.
namespace entries {

// The board's number, given to it on first use.
std::int64_t EnsureBoard(Connection& db, const std::string& key);

// The board's place for a score: lower sorts first.
std::int64_t SortKey(const LeaderboardConfig& board, std::int64_t score);
// An upload statement: `insert` (INSERT ... VALUES or SELECT) and the conflict clause that
// applies the board's rule, returning the stored rows. The one place that rule is written.
std::string UploadStatement(std::string_view insert, UpdateRule rule);

// Stores the owner's upload under the board's rule and returns the entry as it now stands;
// nullopt when the owner has no account. SQLite only: the caller numbers the score (`seq`)
// should it count. (PostgreSQL uploads go through UploadWrite, many rows at a time.)
std::optional<EntryRecord> Upload(Connection& db, const Board& board, const std::string& owner,
                                  const std::string& name, std::int64_t score,
                                  const std::string& extra, std::int64_t now, std::int64_t seq);
// The largest sequence number stored.
std::int64_t LargestSeq(Connection& db);
std::optional<EntryRecord> Find(Connection& db, std::int64_t board, const std::string& owner);
// Entries whose keys lie from `first` to `last`, in order.
std::vector<EntryRecord> Between(Connection& db, std::int64_t board, const BoardIndex::Key& first,
                                 const BoardIndex::Key& last, std::int64_t limit);
bool Delete(Connection& db, std::int64_t board, const std::string& owner);
std::int64_t DeleteAll(Connection& db, const std::string& owner);

}  // namespace entries
}  // namespace tintrix::server
