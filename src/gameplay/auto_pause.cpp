/*
 * Pauses a running game when the platform loses focus, through a listener that is registered only
 * while the component is enabled.
 */
#include "gameplay/auto_pause.h"

#include "engine/engine.h"
#include "engine/required_references.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/in_game_setting.h"

namespace tintrix {

void AutoPause::OnEnable() {
  listener_ = engine::Engine::Current()->platform().onFocusChanged.Add([this](bool focused) {
    if (!focused) PlayerLeft();
  });
}

void AutoPause::OnDisable() {
  engine::Engine::Current()->platform().onFocusChanged.Remove(listener_);
  listener_ = 0;
}

void AutoPause::PlayerLeft() {
  if (gameplay->gameState() != GameState::GameStart) return;
  if (!pauseMenu->paused) pauseMenu->PanelStatus();
  // Read afresh, since the call above may have changed it: the game is stopped only if the menu
  // really is open.
  if (pauseMenu->paused) gameplay->CheckPauseState(true);
}

void AutoPause::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("gameplay", gameplay);
  refs.Require("pauseMenu", pauseMenu);
}

}  // namespace tintrix
