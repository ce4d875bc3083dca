#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace tintrix {

// Shrinks its element on screens narrower than 9:16 so that layouts made for that shape fit.
class UIScaler : public engine::Component {
  ENGINE_COMPONENT(UIScaler, engine::Component)
 public:
  float baseAspect = 0.5625f;
  float multiplier = 1;
  bool adjustPosition = true;
  // A stretched element shrunk this way still spans its parent's full height, so children
  // anchored to its top or bottom edge stay at the screen's edges on tall phones.
  bool keepParentHeight = false;

  void AdjustUI();
  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;
  void Start() override { AdjustUI(); }

 private:
  engine::Vec3 originalScale{1, 1, 1};
  engine::Vec2 originalPosition;
  engine::Vec2 originalSizeDelta;
};

}  // namespace tintrix
