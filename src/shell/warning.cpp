/*
 * Shows a confirmation prompt and carries out the answer. UpdatePrompt opens it and records the
 * pending action; Yes then runs that action, while ClickedNo closes the panel without running it.
 * The Yes listener exists only between OnEnable and OnDisable.
 */
#include "shell/warning.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/panel_popup.h"

namespace tintrix {

// Yes acts only while the prompt is shown, once per press.
void Warning::OnEnable() {
  Yes->onClick.AddListener([this] { ClickedYes(); });
}

void Warning::OnDisable() {
  // This clears the button's whole listener list, so each enabling starts with one handler and a
  // press cannot act twice.
  Yes->onClick.RemoveAllListeners();
}

void Warning::UpdatePrompt(const std::string& message, WarningType type) {
  gameObject().SetActive(true);
  Prompt->SetText(message);
  // Quit sets an empty notice, or the text of an earlier sign-out or delete prompt would stay.
  Notice->SetText(type == WarningType::SignOut  ? kHistoryKept
                  : type == WarningType::Delete ? kHistoryDeleted
                                                : "");
  selectedWarning_ = type;
  AudioManager::Play(6, "Warning");
}

void Warning::ClickedYes() {
  switch (selectedWarning_) {
    case WarningType::SignOut:
      // The flag alone separates the two account actions: false signs out, true deletes.
      if (GameManager::Instance != nullptr) GameManager::Instance->LogOutUser(false);
      break;
    case WarningType::Delete:
      if (GameManager::Instance != nullptr) GameManager::Instance->LogOutUser(true);
      break;
    case WarningType::Quit:
      engine::Application::Quit(0);
      break;
  }
}

void Warning::ClickedNo() {
  // The object is switched off in the callback handed to Disable, not at the time of the click.
  warningPanel->Disable([this](bool) { gameObject().SetActive(false); });
}

void Warning::Inspect(nlohmann::ordered_json& out) const {
  out["selectedWarning"] = ToString(selectedWarning_);
  out["prompt"] = Prompt->text();
  out["notice"] = Notice->text();
}

void Warning::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("ClickedYes", this, &Warning::ClickedYes);
  ops.Add("ClickedNo", this, &Warning::ClickedNo);
}

void Warning::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("Prompt", Prompt);
  refs.Require("Notice", Notice);
  refs.Require("Yes", Yes);
  refs.Require("warningPanel", warningPanel);
}

}  // namespace tintrix
