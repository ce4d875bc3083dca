/*
 * Declares a prompt that holds one pending action at a time: each UpdatePrompt replaces it, and
 * ClickedYes acts on whichever was set last.
 */
#pragma once

#include <string>

#include "engine/component.h"
#include "shell/types.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace tintrix {

class PanelPopUp;

// The confirmation prompt for quitting, signing out and deleting the account.
class Warning : public engine::Component {
  ENGINE_COMPONENT(Warning, engine::Component)
 public:
  engine::Text* Prompt = nullptr;
  engine::Text* Notice = nullptr;  // what happens to the game history
  static constexpr const char* kHistoryKept = "Your game history stays on this device.";
  static constexpr const char* kHistoryDeleted = "Your game history is deleted too.";
  // Must be set before the component is enabled, since OnEnable attaches the click handler through
  // it.
  engine::Button* Yes = nullptr;
  PanelPopUp* warningPanel = nullptr;

  // Also activates the object, so callers need not show it first.
  void UpdatePrompt(const std::string& message, WarningType type);
  void ClickedYes();
  void ClickedNo();
  WarningType selectedWarning() const { return selectedWarning_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Until the first UpdatePrompt, ClickedYes would quit the application.
  WarningType selectedWarning_ = WarningType::Quit;
};

}  // namespace tintrix
