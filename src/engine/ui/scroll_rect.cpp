/*
 * Scrolls content vertically by changing its anchored y, from 0 at the top to the height that does
 * not fit the view. Dragging, the wheel, inertia and normalised positions all end in
 * SetContentY(), which clamps and notifies listeners only of a real move. A drag also samples the
 * velocity that Update() uses after release.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/ui/event_system.h"

namespace engine {

float ScrollRect::Range() const {
  if (content == nullptr) return 0;
  const GameObject* view = viewport ? viewport : &gameObject();
  return std::max(0.0f, content->transform().size().y - view->transform().size().y);
}

float ScrollRect::ContentY() const {
  return content ? content->transform().anchoredPosition.y : 0;
}

void ScrollRect::SetContentY(float y) {
  if (content == nullptr) return;
  y = std::clamp(y, 0.0f, Range());
  Vec2& p = content->transform().anchoredPosition;
  if (p.y == y) return;
  p.y = y;
  onValueChanged.Invoke({0, verticalNormalizedPosition()});
}

float ScrollRect::verticalNormalizedPosition() const {
  const float range = Range();
  // Content that fits has no range to divide by and counts as being at the top.
  if (range <= 0) return 1;
  return 1 - ContentY() / range;
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
  SetContentY((1 - std::clamp(position, 0.0f, 1.0f)) * Range());
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
  dragging_ = true;
  velocity_ = {};
  dragStartPointerY_ = e.canvasPosition.y;
  dragStartContentY_ = ContentY();
  lastDragY_ = ContentY();
  lastDragTime_ = Time::unscaledTime();
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  if (!dragging_) return;
  // Measured from the start of the drag, so clamping at an end accumulates no error in later
  // moves.
  SetContentY(dragStartContentY_ + (e.canvasPosition.y - dragStartPointerY_));
  const double now = Time::unscaledTime();
  const double dt = now - lastDragTime_;
  // Events sharing a timestamp are not sampled; the next sample then covers their movement too.
  if (dt > 0) {
    velocity_ = {0, static_cast<float>((ContentY() - lastDragY_) / dt)};
    lastDragY_ = ContentY();
    lastDragTime_ = now;
  }
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
  dragging_ = false;
  if (!inertia) velocity_ = {};
}

void ScrollRect::OnScroll(const PointerEvent& e) {
  velocity_ = {};
  SetContentY(ContentY() - e.wheel * scrollSensitivity);
}

void ScrollRect::Update(float dt) {
  if (dragging_ || velocity_.y == 0 || dt <= 0) return;
  const float before = ContentY();
  SetContentY(before + velocity_.y * dt);
  // The power makes the decay independent of frame rate: at 0.135, a speed of 1000 falls to 135
  // after one second, however many updates that took.
  velocity_.y *= std::pow(decelerationRate, dt);
  // Stop when slow, or when an end of the range was reached.
  if (std::abs(velocity_.y) < 1 || ContentY() == before) velocity_ = {};
}

void ScrollRect::Inspect(nlohmann::ordered_json& out) const {
  out["verticalNormalizedPosition"] = verticalNormalizedPosition();
  out["velocity"] = ToJson(velocity_);
}

}  // namespace engine
