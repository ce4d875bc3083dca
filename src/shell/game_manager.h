#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/my_player_data.h"
#include "engine/component.h"
#include "gameplay/types.h"

namespace engine {
class GameObject;
struct Sprite;
}  // namespace engine

namespace tintrix {

class AdMobScript;
class EndPanel;
class Fireworks;
class GameplayManager;
class LeaderboardManager;
class RateUs;
class UserProfile;

// The hub of the game scene: the parts reach each other through it.
class GameManager : public engine::Component {
  ENGINE_COMPONENT(GameManager, engine::Component)
 public:
  static inline GameManager* Instance = nullptr;

  std::shared_ptr<MyPlayerData> myPlayerData = std::make_shared<MyPlayerData>();
  UserProfile* userProfile = nullptr;
  AdMobScript* admob = nullptr;
  EndPanel* endPanel = nullptr;
  GameMode gameMode = GameMode::Practice;
  Fireworks* fireWorks = nullptr;
  GameplayManager* gameplay = nullptr;
  bool canVibrate = false;
  LeaderboardManager* leaderboardManager = nullptr;
  std::vector<const engine::Sprite*> RankIcons;
  engine::GameObject* VersionCanvas = nullptr;
  int adIntervalCount = 4;
  int currentAdInterval = 0;
  RateUs* RateUsPanel = nullptr;

  void UpdateMyPlayerData(std::shared_ptr<MyPlayerData> data);
  void SetGameplayMode(int mode);
  void LogOutUser(bool deleteAccount);
  // Whole hours, minutes and seconds ("{0}h", "{0}m", "{0}s"), zero parts left out; joined by
  // " : " with colons, else by a blank. Zero is "0s".
  static std::string FormatTime(int Score, bool useColons);
  void CheckAdInterval();
  void ResetAdInterval();

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace tintrix
