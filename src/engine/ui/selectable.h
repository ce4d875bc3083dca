/*
 * Keeps the pressed flag between pointer down and pointer up, along with the interactable switch
 * and the colours for tinting the target graphic.
 */
#pragma once

#include "engine/ui/graphic.h"

namespace engine {

// A control that takes presses: it tints its target graphic while pressed or not interactable.
class Selectable : public Component {
  ENGINE_COMPONENT(Selectable, Component)
 public:
  bool interactable = true;
  Graphic* targetGraphic = nullptr;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  Color currentTint() const;

  bool HandlesClick() const override { return true; }
  void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
  void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
  void CancelPress() { pressed_ = false; }

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  // A control disabled while held may not receive its pointer up, so the flag is cleared here to
  // keep it from coming back pressed.
  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace engine
