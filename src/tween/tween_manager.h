#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math.h"
#include "tween/ease.h"
#include "tween/sequence_handle.h"
#include "tween/shake.h"
#include "tween/tween_handle.h"
#include "tween/types.h"

namespace tween {

namespace detail {
class Core;
}

// Creates, runs and kills tweens. Update is called once per frame; a tween made during a frame
// (before Update, or in a callback inside it) reads its start value in that frame's Update and
// moves from the next one on. Every callback runs inside Update or inside the call that caused
// it, on the caller's thread. Update allocates nothing once the pool has grown to the game's needs.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Tweens the value behind getter and setter to endValue. The start value is read when the
  // tween first runs. A duration of zero or less writes endValue and completes right here.
  TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                 float duration);
  TweenHandle To(std::function<engine::Vec2()> getter, std::function<void(engine::Vec2)> setter,
                 engine::Vec2 endValue, float duration);
  TweenHandle To(std::function<engine::Vec3()> getter, std::function<void(engine::Vec3)> setter,
                 engine::Vec3 endValue, float duration);
  TweenHandle To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                 engine::Color endValue, float duration);

  // Shakes around the start value and comes back to it. A number strength is one magnitude for
  // every direction; a vector strength bounds each axis.
  TweenHandle ShakeVec3(std::function<engine::Vec3()> getter,
                        std::function<void(engine::Vec3)> setter, float duration, float strength,
                        const ShakeOptions& options = {});
  TweenHandle ShakeVec3(std::function<engine::Vec3()> getter,
                        std::function<void(engine::Vec3)> setter, float duration,
                        engine::Vec3 strength, const ShakeOptions& options = {});

  SequenceHandle Sequence();

  void Update(float dt);

  // Kills every tween and sequence on the target, and every sequence holding a tween on it.
  // Returns how many were killed.
  int KillTarget(TargetId target, bool complete = false);
  int KillAll(bool complete = false);
  // Tweens and sequences not nested in a sequence that are still running or waiting to.
  int CountActive() const;
  bool IsTweening(TargetId target) const;

  // The ease of tweens made from now on; OutQuad unless changed.
  void SetDefaultEase(Ease ease);
  Ease DefaultEase() const;
  // Reseeds the random source of shakes.
  void SetSeed(std::uint64_t seed);

 private:
  std::unique_ptr<detail::Core> core_;
};

}  // namespace tween
