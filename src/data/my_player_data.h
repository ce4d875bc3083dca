#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/player_records.h"

namespace tintrix {

using PlayerDataMap = std::map<std::string, UserDataRecord>;

// A read view over the record map. Every view shares the holder's one map, so a view handed out
// earlier shows later updates.
class MyPlayerData {
 public:
  static inline const std::string PlayerUserId = "UserId";
  static inline const std::string PlayerProfileIndex = "Profile";
  static inline const std::string PlayerUserName = "PlayerUserName";
  static inline const std::string SurvivalScore = "WordsAttempted";
  static inline const std::string BestStreak = "BestStreak";
  static inline const std::string SpeedScore = "WrongGuess";

  MyPlayerData() = default;
  explicit MyPlayerData(std::shared_ptr<PlayerDataMap> map) : data(std::move(map)) {}

  std::shared_ptr<PlayerDataMap> data;

  std::optional<std::string> GetUserId() const;
  std::string GetPlayerName() const;  // "Error" when missing
  int GetProfileIndex() const;
  int GetSurvivalScore() const;
  int GetBestStreak() const;
  int GetSpeedScore() const;

 private:
  int GetInt(const std::string& key) const;
};

}  // namespace tintrix
