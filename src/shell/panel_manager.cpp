/*
 * Switches the scene's canvases by state name and decides what the back key does. SetCanvasState
 * turns canvases on and off, starts or stops the background scroll, stores the new panel in
 * selectedPanel_ and then tells the listeners of currentPanel. Update reads selectedPanel_ when
 * Escape is pressed, so it depends on panels being changed through SetCanvasState. Entering the
 * game also advances the hub's ad and rating counters.
 */
#include "shell/panel_manager.h"

#include <nlohmann/json.hpp>

#include "ads/rate_us.h"
#include "data/static_strings.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "gameplay/end_panel.h"
#include "gameplay/in_game_setting.h"
#include "shell/camera_move.h"
#include "shell/game_manager.h"
#include "shell/warning.h"

namespace tintrix {

void PanelManager::Awake() {
  if (Instance != nullptr && Instance != this) {
    gameObject().world().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void PanelManager::OnDestroy() {
  // Only the live instance gives up the slot; a rejected duplicate leaves it alone.
  if (Instance == this) Instance = nullptr;
}

void PanelManager::SetPanelActive(PanelTypes panel, bool active) {
  _panels[panel]->SetActive(active);
}

void PanelManager::SetCanvasState(const std::string& state) {
  // An unknown name returns before anything changes: panels, selection and listeners stay as they
  // were.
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
      camMove->UpdateCameraMove(true);
      SetPanelActive(PanelTypes::Menu, true);
      // The menu is the one state that closes all the other panels. Game closes just the menu, and
      // the remaining states open on top of whatever is already active.
      for (PanelTypes over : kPanelTypes) {
        if (over != PanelTypes::Menu) SetPanelActive(over, false);
      }
      if (hub != nullptr) hub->RateUsPanel->ShowRatePanel();
      break;
    case PanelTypes::Profile:
    case PanelTypes::Settings:
      SetPanelActive(*parsed, true);
      break;
    case PanelTypes::Game:
      camMove->UpdateCameraMove(false);
      SetPanelActive(PanelTypes::Game, true);
      SetPanelActive(PanelTypes::Menu, false);
      if (hub != nullptr) {
        hub->CheckAdInterval();
        hub->RateUsPanel->DecreaseRateInterval();
      }
      break;
    case PanelTypes::Tutorial:
    case PanelTypes::Leaderboard:
      camMove->UpdateCameraMove(false);
      SetPanelActive(*parsed, true);
      break;
  }
  // Stored before the event is raised, so a listener that asks selectedPanel() already gets the
  // new panel.
  selectedPanel_ = *parsed;
  if (currentPanel.HasListeners()) currentPanel.Invoke(*parsed);
}

void PanelManager::QuitGame() {
  QuitPanel->UpdatePrompt(StaticStrings::QuitGame, WarningType::Quit);
}

void PanelManager::Update(float) {
  if (!engine::Engine::Current()->input().GetKeyDown(engine::Key::Escape)) return;
  // On the menu the key toggles the quit prompt, in the game it goes to the end panel or the pause
  // panel, and in the other states it does nothing.
  if (selectedPanel_ == PanelTypes::Menu) {
    if (QuitPanel->gameObject().activeInHierarchy()) {
      QuitPanel->gameObject().SetActive(false);
    } else {
      QuitPanel->gameObject().SetActive(true);
      QuitGame();
    }
  } else if (selectedPanel_ == PanelTypes::Game) {
    // Back from a finished game is the end panel's own back button.
    EndPanel* end = GameManager::Instance != nullptr ? GameManager::Instance->endPanel : nullptr;
    // A paused game comes first: the key then goes to ExitPanel even if the end panel is active.
    if (!ExitPanel->paused && end != nullptr && end->endPanel->activeSelf()) {
      end->CloseEndPanel();
    } else {
      ExitPanel->PanelStatus();
    }
  }
}

void PanelManager::Inspect(nlohmann::ordered_json& out) const {
  out["selectedPanel"] = ToString(selectedPanel_);
  nlohmann::ordered_json active = nlohmann::ordered_json::array();
  for (const engine::GameObject* p : _panels)
    active.push_back(p->activeSelf());
  out["panelsActive"] = active;
}

void PanelManager::RequiredReferences(engine::ReferenceCheck& refs) const {
  for (PanelTypes panel : kPanelTypes)
    refs.Require("_panels[" + std::string(ToString(panel)) + "]", _panels[panel]);
  refs.Require("QuitPanel", QuitPanel);
  refs.Require("ExitPanel", ExitPanel);
  refs.Require("camMove", camMove);
}

void PanelManager::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("SetCanvasState", this, &PanelManager::SetCanvasState);
  ops.Add("QuitGame", this, &PanelManager::QuitGame);
}

}  // namespace tintrix
