#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "leaderboards/LeaderboardIndex.h"
#include "leaderboards/LeaderboardRepository.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

class Connection;
class Logger;
class Store;

// Boards declared in configuration: one entry per player, ranks from the in-memory index,
// entry details from the database. On PostgreSQL a follower thread applies what other server
// processes committed every `followInterval`, so reads never wait for the change log: this
// process's own writes are in the index before they are acknowledged, a player's own entry is
// always ranked with its stored key, and other processes' changes show within the interval
// plus one catch-up query.
class LeaderboardService {
 public:
  using Json = nlohmann::ordered_json;

  static constexpr std::chrono::milliseconds kFollowInterval{20};

  LeaderboardService(Store& store, std::vector<LeaderboardConfig> boards, std::int64_t logRetention,
                     const Logger& logger,
                     std::chrono::milliseconds followInterval = kFollowInterval);
  ~LeaderboardService();
  LeaderboardService(const LeaderboardService&) = delete;
  LeaderboardService& operator=(const LeaderboardService&) = delete;

  // Loads the index and, on PostgreSQL, starts following; called once before serving.
  void Load();
  // Ends the follower (before the store stops).
  void StopFollowing();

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
  // Applies what other server processes committed, now (PostgreSQL only).
  void Follow();
  void FollowLoop();
  static Json EntryJson(const EntryRecord& entry, std::int64_t rank, bool mine);

  Store& store_;
  const Logger& logger_;
  std::map<std::string, Board> boards_;  // by key; ids are given in Load()
  std::vector<std::string> order_;       // keys as configured
  std::int64_t logRetention_;
  LeaderboardIndex index_;
  // SQLite only: the next sequence number, used on the writer thread alone.
  std::int64_t nextSeq_ = 0;

  std::chrono::milliseconds followInterval_;
  std::mutex followerMutex_;
  std::condition_variable followerWake_;
  bool stopFollowing_ = false;
  std::thread follower_;
};

}  // namespace tintrix::server
