/*
 * Forwards each setting to the core, which finds the tween by ref_, and returns a copy of the
 * handle so that calls chain. A handle with a null core_ ignores every setting, so a chain on it
 * does nothing.
 */
#include "tween/tween_handle.h"

#include <utility>

#include "tween/core.h"

namespace tween {

// Passes the default overshoot and period, so values given to an earlier three-argument call are
// not kept.
TweenHandle TweenHandle::SetEase(Ease ease) {
  return SetEase(ease, kDefaultOvershoot, kDefaultPeriod);
}

TweenHandle TweenHandle::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  if (core_ != nullptr) core_->SetEase(ref_, ease, overshootOrAmplitude, period);
  return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) {
  if (core_ != nullptr) core_->SetLoops(ref_, count, type);
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) {
  if (core_ != nullptr) core_->SetDelay(ref_, seconds);
  return *this;
}

TweenHandle TweenHandle::SetTarget(TargetId target) {
  if (core_ != nullptr) core_->SetTarget(ref_, target);
  return *this;
}

TweenHandle TweenHandle::SetSnapping(bool snapping) {
  if (core_ != nullptr) core_->SetSnapping(ref_, snapping);
  return *this;
}

TweenHandle TweenHandle::SetShortestAngles(bool shortest) {
  if (core_ != nullptr) core_->SetShortestAngles(ref_, shortest);
  return *this;
}

// The callback is moved on, not copied. With a null core_ it is dropped without ever running.
TweenHandle TweenHandle::OnStart(Callback fn) {
  if (core_ != nullptr) core_->SetOnStart(ref_, std::move(fn));
  return *this;
}

TweenHandle TweenHandle::OnUpdate(Callback fn) {
  if (core_ != nullptr) core_->SetOnUpdate(ref_, std::move(fn));
  return *this;
}

TweenHandle TweenHandle::OnComplete(Callback fn) {
  if (core_ != nullptr) core_->SetOnComplete(ref_, std::move(fn));
  return *this;
}

}  // namespace tween
