/*
 * Reads text records from the shared map and gives a fallback when the map or the entry is
 * missing: nullopt, "Error" or 0, depending on the getter.
 */
#include "data/my_player_data.h"

#include <charconv>

namespace tintrix {

std::optional<std::string> MyPlayerData::GetUserId() const {
  if (!data) return std::nullopt;
  auto it = data->find(PlayerUserId);
  if (it == data->end()) return std::nullopt;
  return it->second.Value;
}

std::string MyPlayerData::GetPlayerName() const {
  if (!data) return "Error";
  auto it = data->find(PlayerUserName);
  return it == data->end() ? "Error" : it->second.Value;
}

int MyPlayerData::GetInt(const std::string& key) const {
  if (!data) return 0;
  auto it = data->find(key);
  if (it == data->end()) return 0;
  // from_chars leaves this 0 when the text has no leading number or the number overflows. It stops
  // at the first non-digit, so "12abc" gives 12.
  int value = 0;
  const std::string& s = it->second.Value;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return value;
}

int MyPlayerData::GetProfileIndex() const {
  return GetInt(PlayerProfileIndex);
}
int MyPlayerData::GetSurvivalScore() const {
  // The map key behind this constant is "WordsAttempted".
  return GetInt(SurvivalScore);
}
int MyPlayerData::GetBestStreak() const {
  return GetInt(BestStreak);
}
int MyPlayerData::GetSpeedScore() const {
  return GetInt(SpeedScore);
}

}  // namespace tintrix
