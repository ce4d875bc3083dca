#pragma once

#include "engine/component.h"
#include "engine/event.h"

namespace tintrix {

class GameplayManager;
class InGameSetting;

// While the game screen is shown: when the player leaves the game (the window loses the focus or
// is minimised, a phone sends the app to the background) during play, the pause menu opens as
// the pause button would open it, and the game stops at once rather than after the pop-in.
class AutoPause : public engine::Component {
  ENGINE_COMPONENT(AutoPause, engine::Component)
 public:
  GameplayManager* gameplay = nullptr;
  InGameSetting* pauseMenu = nullptr;

  void PlayerLeft();

  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::ListenerId listener_ = 0;
};

}  // namespace tintrix
