#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/task.h"
#include "engine/world.h"

namespace engine {
class GameObject;
class ScrollRect;
}  // namespace engine

namespace services {
struct LeaderboardEntry;
}

namespace tintrix {

class LeaderboardCell;
class LeaderboardLoader;

enum class LeaderboardType { SpeedScore = 0, SurvivalScore = 1 };

// The client of the two online boards: uploads the player's records, loads the chosen board page
// by page into its list of rows, shows the player's own entry in a fixed row, and removes and
// re-creates the player's entries when the player's data is reset.
class LeaderboardManager : public engine::Component {
  ENGINE_COMPONENT(LeaderboardManager, engine::Component)
 public:
  static inline engine::Event<int> OnPanelOpen;
  static constexpr int incrementalEntries = 5;

  engine::Template LCell;
  float scrollThreshold = 0.1f;
  float delayBeforeNewLoad = 3;
  engine::ScrollRect* LevelRankingScrollRect = nullptr;
  engine::ScrollRect* StreakRankingScrollRect = nullptr;
  engine::GameObject* LevelRankingPanel = nullptr;
  engine::GameObject* StreakRankingPanel = nullptr;
  engine::GameObject* LevelRankingParent = nullptr;
  engine::GameObject* StreakRankingParent = nullptr;
  int speedEntries = 5;
  int survivalEntries = 5;
  LeaderboardType selectedLeaderboardType = LeaderboardType::SpeedScore;
  LeaderboardCell* PlayerInfo = nullptr;
  bool isLoading = false;
  LeaderboardLoader* LoadingPanel = nullptr;
  // The boards' public keys (settings).
  std::string speedBoardKey;
  std::string survivalBoardKey;

  void OnLevelRankingLoad();
  void OnStreakRankingLoad();
  void OnLevelScroll(engine::Vec2 position);
  void OnStreakScroll(engine::Vec2 position);
  void Load();
  void Submit(bool speed, bool survival);
  void DeleteEntry();
  void ResetPlayer();

  // Uploads and deletions asked of the service so far (each board counts once).
  int requestedWrites() const { return requestedWrites_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Awake() override;

 private:
  engine::Task<> LoadTask();
  engine::Task<> SubmitTask(bool speed, bool survival);
  engine::Task<> EnableLoadingNewItems();
  void Choose(LeaderboardType type, engine::GameObject* shown, engine::GameObject* hidden);
  void ScrollLoad(const engine::ScrollRect* view);
  void GetPersonalEntry();
  void OnPersonalEntryLoaded(const services::LeaderboardEntry& entry);
  void OnLeaderboardLoaded(const std::vector<services::LeaderboardEntry>& entries);
  void LoadMoreEntry();
  void UpdateEntryDisplay(int index, const services::LeaderboardEntry& entry);
  void CreateEntryDisplay(const services::LeaderboardEntry& entry);
  void ResetPlayerEntry(bool success);
  void Callback(bool success);
  void ErrorCallback(const std::string& error);
  engine::GameObject* SelectedParent() const;
  const std::string& SelectedKey() const;

  // Answers that arrive after this client is gone must not reach it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int requestedWrites_ = 0;
};

}  // namespace tintrix
