/*
 * Turns pointer positions and direct calls into a value within a range, and shows it through the
 * anchors of the fill and handle. Every change goes through Set(), which clamps, stores, redraws
 * and then notifies if asked, so listeners already see the new value and anchors.
 */
#include "engine/ui/slider.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/ui/event_system.h"

namespace engine {

float Slider::Clamp(float v) const {
  v = std::clamp(v, min_, max_);
  // Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2, 3.5 becomes 4.
  if (whole_) v = std::nearbyint(v);
  return v;
}

float Slider::normalizedValue() const {
  return max_ == min_ ? 0 : (value_ - min_) / (max_ - min_);
}

void Slider::SetValue(float value) {
  Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}
void Slider::SetNormalizedValue(float normalized) {
  SetValue(Lerp(min_, max_, normalized));
}

void Slider::SetRange(float min, float max, bool wholeNumbers) {
  min_ = min;
  max_ = max;
  whole_ = wholeNumbers;
  Set(value_, false);
}

void Slider::Set(float value, bool notify) {
  const float v = Clamp(value);
  const bool changed = v != value_;
  value_ = v;
  // Runs even for an unchanged value, since a new range moves the handle: 5 sits at 0.5 in 0 to 10
  // but at 0.25 in 0 to 20.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  if (fillRect != nullptr) {
    RectTransform& t = fillRect->transform();
    t.anchorMin = {0, t.anchorMin.y};
    t.anchorMax = {n, t.anchorMax.y};
  }
  if (handleRect != nullptr) {
    RectTransform& t = handleRect->transform();
    t.anchorMin = {n, t.anchorMin.y};
    t.anchorMax = {n, t.anchorMax.y};
  }
}

void Slider::DragTo(const PointerEvent& e) {
  if (!IsInteractable()) return;
  const Rect r = transform().worldRect();
  if (r.w <= 0) return;
  // A pointer at x 150 on a slider starting at 100 and 200 wide gives 0.25.
  SetNormalizedValue(std::clamp((e.canvasPosition.x - r.x) / r.w, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  DragTo(e);
}

void Slider::OnBeginDrag(const PointerEvent& e) {
  DragTo(e);
}
void Slider::OnDrag(const PointerEvent& e) {
  DragTo(e);
}

void Slider::Inspect(nlohmann::ordered_json& out) const {
  Selectable::Inspect(out);
  out["value"] = value_;
  out["minValue"] = min_;
  out["maxValue"] = max_;
  out["wholeNumbers"] = whole_;
}

void Slider::DescribeOperations(OperationTable& ops) {
  ops.Add("SetValue", this, &Slider::SetValue);
}

}  // namespace engine
