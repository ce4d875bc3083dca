#pragma once

#include "engine/component.h"
#include "engine/event.h"

namespace tintrix {

enum class LeaderboardType { SpeedScore = 0, SurvivalScore = 1 };

// The client of the two online boards. This build has no leaderboard service connected: every
// operation says so in the debug log and changes nothing, so no upload is ever pretended.
class LeaderboardManager : public engine::Component {
  ENGINE_COMPONENT(LeaderboardManager, engine::Component)
 public:
  static inline engine::Event<int> OnPanelOpen;

  LeaderboardType selectedLeaderboardType = LeaderboardType::SpeedScore;

  void OnLevelRankingLoad();
  void OnStreakRankingLoad();
  void Submit(bool speed, bool survival);
  void DeleteEntry();
  void ResetPlayer();

  int skippedUploads() const { return skippedUploads_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 private:
  void Choose(LeaderboardType type);
  int skippedUploads_ = 0;
};

}  // namespace tintrix
