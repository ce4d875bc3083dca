#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "leaderboards/LeaderboardIndex.h"
#include "leaderboards/LeaderboardRepository.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

class Connection;
class Logger;
class Store;

// Boards declared in configuration: one entry per player, ranks from the in-memory index,
// entry details from the database.
class LeaderboardService {
 public:
  using Json = nlohmann::ordered_json;

  LeaderboardService(Store& store, std::vector<LeaderboardConfig> boards, std::int64_t logRetention,
                     const Logger& logger);

  // Loads the index; called once before serving.
  void Load();

  Json Boards() const;
  // Body {"name", "score", "extra"}; returns the caller's entry afterwards.
  Json Upload(const std::string& board, const std::string& uid, const Json& body);
  Json Top(const std::string& board, std::int64_t skip, std::int64_t take,
           const std::optional<std::string>& uid);
  Json Mine(const std::string& board, const std::string& uid);
  Json Count(const std::string& board);
  Json DeleteMine(const std::string& board, const std::string& uid);
  // Removes the caller's entries from every board.
  Json ResetPlayer(const std::string& uid);

  static constexpr std::int64_t kMaxTake = 100;

 private:
  const Board& Find(const std::string& key) const;
  // Reads on PostgreSQL first apply what other server processes committed.
  void Follow();
  static Json EntryJson(const EntryRecord& entry, std::int64_t rank, bool mine);

  Store& store_;
  const Logger& logger_;
  std::map<std::string, Board> boards_;  // by key; ids are given in Load()
  std::vector<std::string> order_;       // keys as configured
  std::int64_t logRetention_;
  LeaderboardIndex index_;
  // SQLite only: the next sequence number, used on the writer thread alone.
  std::int64_t nextSeq_ = 0;
};

}  // namespace tintrix::server
