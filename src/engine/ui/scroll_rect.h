#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"

namespace engine {

class GameObject;

// A vertical scroll view: `content` (anchored to the top of `viewport`) moves by dragging, the
// wheel and inertia, clamped to its range. Normalised position 1 is the top, 0 the bottom.
class ScrollRect : public Component {
  ENGINE_COMPONENT(ScrollRect, Component)
 public:
  UIEvent<Vec2> onValueChanged;
  GameObject* content = nullptr;
  GameObject* viewport = nullptr;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  float scrollSensitivity = 80;     // canvas units per wheel step

  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float position);
  // Content movement in canvas units per second; positive while the content moves up (toward
  // its end).
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  bool HandlesDrag() const override { return true; }
  bool HandlesScroll() const override { return true; }
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  void OnScroll(const PointerEvent& e) override;

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Update(float dt) override;

 private:
  float Range() const;
  float ContentY() const;
  void SetContentY(float y);

  Vec2 velocity_;
  bool dragging_ = false;
  float dragStartPointerY_ = 0;
  float dragStartContentY_ = 0;
  float lastDragY_ = 0;
  double lastDragTime_ = 0;
};

}  // namespace engine
