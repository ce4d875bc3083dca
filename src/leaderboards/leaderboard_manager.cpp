#include "leaderboards/leaderboard_manager.h"

#include <nlohmann/json.hpp>

#include "engine/inspect.h"
#include "engine/log.h"

namespace tintrix {

namespace {
constexpr const char* kNotConnected = "the leaderboard service is not connected in this build";
}

void LeaderboardManager::Choose(LeaderboardType type) {
  if (OnPanelOpen.HasListeners()) OnPanelOpen.Invoke(static_cast<int>(type));
  selectedLeaderboardType = type;
  engine::Debug::Log(std::string("Leaderboard not loaded: ") + kNotConnected);
}

void LeaderboardManager::OnLevelRankingLoad() {
  Choose(LeaderboardType::SpeedScore);
}
void LeaderboardManager::OnStreakRankingLoad() {
  Choose(LeaderboardType::SurvivalScore);
}

void LeaderboardManager::Submit(bool speed, bool survival) {
  if (!speed && !survival) return;
  skippedUploads_ += (speed ? 1 : 0) + (survival ? 1 : 0);
  engine::Debug::Log(std::string("Leaderboard upload skipped (") +
                     (speed && survival ? "speed and survival"
                      : speed           ? "speed"
                                        : "survival") +
                     "): " + kNotConnected);
}

void LeaderboardManager::DeleteEntry() {
  engine::Debug::Log(std::string("Leaderboard entries not deleted: ") + kNotConnected);
  Submit(true, true);
}

void LeaderboardManager::ResetPlayer() {
  engine::Debug::Log(std::string("Leaderboard player not reset: ") + kNotConnected);
}

void LeaderboardManager::Inspect(nlohmann::ordered_json& out) const {
  out["selectedLeaderboardType"] =
      selectedLeaderboardType == LeaderboardType::SpeedScore ? "SpeedScore" : "SurvivalScore";
  out["connected"] = false;
  out["skippedUploads"] = skippedUploads_;
}

void LeaderboardManager::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("OnLevelRankingLoad", this, &LeaderboardManager::OnLevelRankingLoad);
  ops.Add("OnStreakRankingLoad", this, &LeaderboardManager::OnStreakRankingLoad);
  ops.Add("Submit", this, &LeaderboardManager::Submit);
  ops.Add("DeleteEntry", this, &LeaderboardManager::DeleteEntry);
  ops.Add("ResetPlayer", this, &LeaderboardManager::ResetPlayer);
}

}  // namespace tintrix
