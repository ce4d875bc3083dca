#include "gameplay/auto_pause.h"

#include "engine/engine.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/in_game_setting.h"

namespace tintrix {

void AutoPause::OnEnable() {
  listener_ = engine::Engine::Current()->platform().onFocusChanged.Add([this](bool focused) {
    if (!focused) PlayerLeft();
  });
}

void AutoPause::OnDisable() {
  listener_.Reset();
}

void AutoPause::PlayerLeft() {
  if (gameplay == nullptr || pauseMenu == nullptr) return;
  if (gameplay->gameState() != GameState::GameStart) return;
  if (!pauseMenu->paused) pauseMenu->PanelStatus();
  if (pauseMenu->paused) gameplay->CheckPauseState(true);
}

}  // namespace tintrix
