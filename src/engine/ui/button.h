#pragma once

#include "engine/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
  ENGINE_COMPONENT(Button, Selectable)
 public:
  UIEvent<> onClick;

  void OnPointerClick(const PointerEvent&) override;
  // Clicks as a press and release would, when interactable.
  void Click();
  void DescribeOperations(OperationTable& ops) override;
};

class Toggle : public Selectable {
  ENGINE_COMPONENT(Toggle, Selectable)
 public:
  UIEvent<bool> onValueChanged;
  Graphic* graphic = nullptr;  // shown while on

  bool isOn() const { return isOn_; }
  // Notifies listeners only when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEvent&) override;
  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(OperationTable& ops) override;

 private:
  void Apply(bool on, bool notify);
  bool isOn_ = false;
};

}  // namespace engine
