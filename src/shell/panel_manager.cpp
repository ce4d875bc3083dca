#include "shell/panel_manager.h"

#include <nlohmann/json.hpp>

#include "ads/rate_us.h"
#include "data/static_strings.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "gameplay/end_panel.h"
#include "gameplay/in_game_setting.h"
#include "shell/camera_move.h"
#include "shell/game_manager.h"
#include "shell/warning.h"

namespace tintrix {

void PanelManager::Awake() {
  if (!ClaimInstance()) return;
}

void PanelManager::OnDestroy() {
  ReleaseInstance();
}

void PanelManager::SetPanelActive(std::size_t index, bool active) {
  if (index < _panels.size() && _panels[index] != nullptr) _panels[index]->SetActive(active);
}

void PanelManager::SetCanvasState(const std::string& state) {
  const auto parsed = ParsePanelType(state);
  if (!parsed) {
    engine::Debug::LogWarning(
        "Invalid Scene State name, Please match the string value with the scene state name_" +
        state);
    return;
  }
  GameManager* hub = GameManager::Instance;
  switch (*parsed) {
    case PanelTypes::Menu:
      if (camMove != nullptr) camMove->UpdateCameraMove(true);
      SetPanelActive(0, true);
      for (std::size_t i = 1; i < _panels.size(); ++i)
        SetPanelActive(i, false);
      if (hub != nullptr && hub->RateUsPanel != nullptr) hub->RateUsPanel->ShowRatePanel();
      break;
    case PanelTypes::Profile:
      SetPanelActive(1, true);
      break;
    case PanelTypes::Settings:
      SetPanelActive(2, true);
      break;
    case PanelTypes::Game:
      if (camMove != nullptr) camMove->UpdateCameraMove(false);
      SetPanelActive(3, true);
      SetPanelActive(0, false);
      if (hub != nullptr) {
        hub->CheckAdInterval();
        if (hub->RateUsPanel != nullptr) hub->RateUsPanel->DecreaseRateInterval();
      }
      break;
    case PanelTypes::Tutorial:
      if (camMove != nullptr) camMove->UpdateCameraMove(false);
      SetPanelActive(4, true);
      break;
    case PanelTypes::Leaderboard:
      if (camMove != nullptr) camMove->UpdateCameraMove(false);
      SetPanelActive(5, true);
      break;
  }
  selectedPanel_ = *parsed;
  if (currentPanel.HasListeners()) currentPanel.Invoke(*parsed);
}

void PanelManager::QuitGame() {
  if (QuitPanel != nullptr) QuitPanel->UpdatePrompt(StaticStrings::QuitGame, WarningType::Quit);
}

void PanelManager::Update(float) {
  if (!engine::Engine::Current()->input().GetKeyDown(engine::Key::Escape)) return;
  if (selectedPanel_ == PanelTypes::Menu) {
    if (QuitPanel == nullptr) return;
    if (QuitPanel->gameObject().activeInHierarchy()) {
      QuitPanel->gameObject().SetActive(false);
    } else {
      QuitPanel->gameObject().SetActive(true);
      QuitGame();
    }
  } else if (selectedPanel_ == PanelTypes::Game) {
    // Back from a finished game is the end panel's own back button.
    EndPanel* end = GameManager::Instance != nullptr ? GameManager::Instance->endPanel : nullptr;
    const bool pausing = ExitPanel != nullptr && ExitPanel->paused;
    if (!pausing && end != nullptr && end->endPanel != nullptr && end->endPanel->activeSelf()) {
      end->CloseEndPanel();
    } else if (ExitPanel != nullptr) {
      ExitPanel->PanelStatus();
    }
  }
}

void PanelManager::Inspect(nlohmann::ordered_json& out) const {
  out["selectedPanel"] = ToString(selectedPanel_);
  nlohmann::ordered_json active = nlohmann::ordered_json::array();
  for (const engine::GameObject* p : _panels)
    active.push_back(p != nullptr && p->activeSelf());
  out["panelsActive"] = active;
}

void PanelManager::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("SetCanvasState", this, &PanelManager::SetCanvasState);
  ops.Add("QuitGame", this, &PanelManager::QuitGame);
}

}  // namespace tintrix
