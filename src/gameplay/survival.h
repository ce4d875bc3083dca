#pragma once

#include "engine/world.h"
#include "gameplay/game_mode_parent.h"

namespace engine {
class GameObject;
}

namespace tintrix {

class WatchAd;

// Questions until the lives run out; the last life can be won back with a rewarded advert.
class Survival : public GameModeParent {
  ENGINE_COMPONENT(Survival, GameModeParent)
 public:
  engine::GameObject* lifeParent = nullptr;
  engine::Template lifeCell;  // the life marker template
  WatchAd* WatchAdPanel = nullptr;
  int maxLives = 3;

  void ModeSpecificReset() override;
  void GameModeUpdation() override;
  void CheckUserAnswer(bool correct) override;
  void GrantExtraLife() override;
  void ShowEndResults() override;
  void ResetLives();
  void Inspect(nlohmann::ordered_json& out) const override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 private:
  void CheckQuestionChange(bool correct, bool Input);
};

}  // namespace tintrix
