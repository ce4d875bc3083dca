/*
 * Declares a button component whose colours follow either the board last opened or an enabled
 * flag, with the index and colours set through public fields.
 */
#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace tintrix {

// Colours a board-switch button so that the button of the board being shown stands out.
class ButtonStatus : public engine::Component {
  ENGINE_COMPONENT(ButtonStatus, engine::Component)
 public:
  // Matched against the status of the panel event.
  int ButtonIndex = 0;
  engine::Color ButtonEnableColor = engine::Color::White();
  engine::Color ButtonDisabledColor = engine::Color::White();
  engine::Color textEnableColor = engine::Color::White();
  engine::Color textDisabledColor = engine::Color::White();
  bool ForLeaderboard = false;

  void OnLeaderboardPanelOpen(int status);
  void OnGetStatusEvent(bool status);

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  // Looked up once in Awake; each may stay null, and the methods test for that before use.
  engine::Button* buttonRef = nullptr;
  engine::Text* textRef = nullptr;
  engine::Image* buttonImage = nullptr;
  engine::Subscription panelListener_;
};

}  // namespace tintrix
