#pragma once

#include <functional>

#include "tween/ease.h"
#include "tween/handle.h"
#include "tween/types.h"

namespace tween {

class TweenManager;

// A tween of one value. The setters return the handle, so they chain after creation:
//   mgr.To(get, set, 1.0f, 0.3f).SetEase(Ease::OutBack).OnComplete(done);
// Loops and delay can only be set before the tween first runs or is placed in a sequence.
class TweenHandle : public Handle {
 public:
  TweenHandle() = default;

  TweenHandle SetEase(Ease ease);
  // Overshoot for the Back curves, amplitude and period for the Elastic ones.
  TweenHandle SetEase(Ease ease, float overshootOrAmplitude, float period = kDefaultPeriod);
  // count -1 loops forever.
  TweenHandle SetLoops(int count, LoopType type = LoopType::Restart);
  TweenHandle SetDelay(float seconds);
  TweenHandle SetTarget(TargetId target);
  // Writes whole numbers only (not for colours).
  TweenHandle SetSnapping(bool snapping = true);
  // Treats the values as angles in degrees and turns each the short way round.
  TweenHandle SetShortestAngles(bool shortest = true);
  // Runs when the tween first runs, after reading its start value and before writing.
  TweenHandle OnStart(Callback fn);
  // Runs after each frame's write.
  TweenHandle OnUpdate(Callback fn);
  // Runs when the end is reached; on a zero-length tween, which completed when it was made, at
  // once.
  TweenHandle OnComplete(Callback fn);

 private:
  using Handle::Handle;
  friend class TweenManager;
};

}  // namespace tween
