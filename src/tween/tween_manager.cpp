/*
 * The public face of the tween library, which keeps its state in a Core and passes each call on to
 * it. The creating methods convert typed getters, setters and end values into the core's common
 * storage, then pair the core's pointer with the reference it returns to form a handle. Handles
 * carry that raw pointer, so they must not be used after the manager is gone.
 */
#include "tween/tween_manager.h"

#include <cassert>
#include <utility>

#include "tween/core.h"
#include "tween/value.h"

namespace tween {
namespace {

// Picks the variant alternative from the function types, so the accessor and the packed end value
// in each To agree on the value type. The assert vanishes in builds with NDEBUG.
template <class T>
detail::AnyAccessor MakeAccessor(std::function<T()> getter, std::function<void(T)> setter) {
  assert(getter && setter && "TweenManager: a tween needs both a getter and a setter");
  return detail::Accessor<T>{std::move(getter), std::move(setter)};
}

}  // namespace

TweenManager::TweenManager() : core_(std::make_unique<detail::Core>()) {}
// Defined here because unique_ptr needs the complete Core to delete it, and the header only
// declares that class.
TweenManager::~TweenManager() = default;

TweenHandle TweenManager::To(std::function<float()> getter, std::function<void(float)> setter,
                             float endValue, float duration) {
  return {core_.get(), core_->CreateTweener(MakeAccessor(std::move(getter), std::move(setter)),
                                            detail::Pack(endValue), duration)};
}

TweenHandle TweenManager::To(std::function<engine::Vec2()> getter,
                             std::function<void(engine::Vec2)> setter, engine::Vec2 endValue,
                             float duration) {
  return {core_.get(), core_->CreateTweener(MakeAccessor(std::move(getter), std::move(setter)),
                                            detail::Pack(endValue), duration)};
}

TweenHandle TweenManager::To(std::function<engine::Vec3()> getter,
                             std::function<void(engine::Vec3)> setter, engine::Vec3 endValue,
                             float duration) {
  return {core_.get(), core_->CreateTweener(MakeAccessor(std::move(getter), std::move(setter)),
                                            detail::Pack(endValue), duration)};
}

TweenHandle TweenManager::To(std::function<engine::Color()> getter,
                             std::function<void(engine::Color)> setter, engine::Color endValue,
                             float duration) {
  return {core_.get(), core_->CreateTweener(MakeAccessor(std::move(getter), std::move(setter)),
                                            detail::Pack(endValue), duration)};
}

TweenHandle TweenManager::ShakeVec3(std::function<engine::Vec3()> getter,
                                    std::function<void(engine::Vec3)> setter, float duration,
                                    float strength, const ShakeOptions& options) {
  // Shakes don't go through MakeAccessor, so they check their functions themselves.
  assert(getter && setter && "TweenManager: a shake needs both a getter and a setter");
  // The false flag marks a single magnitude, for which BuildShakePath reads x alone. Treated as a
  // vector, a strength of 2 would become (2, 2, 2) and swing by its length, about 3.46.
  return {core_.get(),
          core_->CreateShake({std::move(getter), std::move(setter)}, duration,
                             engine::Vec3{strength, strength, strength}, false, options)};
}

TweenHandle TweenManager::ShakeVec3(std::function<engine::Vec3()> getter,
                                    std::function<void(engine::Vec3)> setter, float duration,
                                    engine::Vec3 strength, const ShakeOptions& options) {
  // Here the flag is true, so the length is the magnitude: (3, 0, 4) swings by 5.
  assert(getter && setter && "TweenManager: a shake needs both a getter and a setter");
  return {core_.get(), core_->CreateShake({std::move(getter), std::move(setter)}, duration,
                                          strength, true, options)};
}

SequenceHandle TweenManager::Sequence() {
  return {core_.get(), core_->CreateSequence()};
}

void TweenManager::Update(float dt) {
  core_->Update(dt);
}

int TweenManager::KillTarget(TargetId target, bool complete) {
  return core_->KillTarget(target, complete);
}

int TweenManager::KillAll(bool complete) {
  return core_->KillAll(complete);
}
int TweenManager::CountActive() const {
  return core_->CountActive();
}
bool TweenManager::IsTweening(TargetId target) const {
  return core_->IsTweening(target);
}
void TweenManager::SetDefaultEase(Ease ease) {
  core_->SetDefaultEase(ease);
}
Ease TweenManager::DefaultEase() const {
  return core_->DefaultEase();
}
// Shakes share one random source, so repeating them takes the same seed and the same order of
// shakes.
void TweenManager::SetSeed(std::uint64_t seed) {
  core_->SetSeed(seed);
}

}  // namespace tween
