/*
 * Declares a component that moves its own object's scale and rotation away from a saved rest pose
 * and back, with one entry point that picks the animation.
 */
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/math.h"
#include "gameplay/types.h"

namespace tintrix {

// The two cell animations: a flip about X while the colour changes, and a press.
class CellPop : public engine::Component {
  ENGINE_COMPONENT(CellPop, engine::Component)
 public:
  using Callback = std::function<void(bool)>;

  // Pose that the second half of each animation returns to; Awake overwrites these defaults.
  engine::Vec3 originalRotation{0, 0, 0};
  engine::Vec3 originalScale{1, 1, 1};

  void GetOriginalProperties();
  // Only the vector that belongs to `type` is used; the flip ignores both scales.
  void AnimateCell(CellAnimate type, float time, engine::Vec3 UpScale, engine::Vec3 DownScale,
                   engine::Vec3 NewRotation, Callback OnHalfDone);
  void AnimateScaleUpToOriginal(float animationTime, engine::Vec3 UpScale, Callback OnCompleted);
  void AnimateScaleDownToOriginal(float animationTime, engine::Vec3 DownScale,
                                  Callback OnCompleted);
  void FlipCard(float animationTime, engine::Vec3 newRotation, Callback OnComplete);

 protected:
  void Awake() override { GetOriginalProperties(); }
};

}  // namespace tintrix
