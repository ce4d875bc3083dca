#pragma once

#include "engine/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class GameObject;

// A horizontal slider from minValue to maxValue. The value is clamped (and rounded with
// wholeNumbers); listeners hear only real changes.
class Slider : public Selectable {
  ENGINE_COMPONENT(Slider, Selectable)
 public:
  UIEvent<float> onValueChanged;
  GameObject* fillRect = nullptr;    // anchors follow the value
  GameObject* handleRect = nullptr;  // anchored at the value

  float value() const { return value_; }
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  float normalizedValue() const;

  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  void SetNormalizedValue(float normalized);
  // Changing the range re-clamps the value silently.
  void SetRange(float min, float max, bool wholeNumbers);

  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(OperationTable& ops) override;

 protected:
  void OnEnable() override { UpdateVisuals(); }

 private:
  float Clamp(float v) const;
  void Set(float value, bool notify);
  void UpdateVisuals();
  void DragTo(const PointerEvent& e);

  float min_ = 0;
  float max_ = 1;
  bool whole_ = false;
  float value_ = 0;
};

}  // namespace engine
