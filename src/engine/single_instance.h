#pragma once

#include "engine/game_object.h"
#include "engine/world.h"

namespace engine {

// Base of the game's single instances (CRTP, next to Component): `T::Instance` is the live one.
// Awake claims it; a second instance destroys its own object instead and leaves the first
// untouched. OnDestroy releases it, so a later instance can claim it again.
template <class T>
class SingleInstance {
 public:
  static inline T* Instance = nullptr;

 protected:
  SingleInstance() = default;
  ~SingleInstance() = default;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False for a duplicate, whose object is then on its way out: its Awake stops there.
  bool ClaimInstance() {
    T* self = static_cast<T*>(this);
    if (Instance != nullptr && Instance != self) {
      self->gameObject().world().Destroy(&self->gameObject());
      return false;
    }
    Instance = self;
    return true;
  }

  // True when this was the live instance (a duplicate releases nothing).
  bool ReleaseInstance() noexcept {
    if (Instance != static_cast<T*>(this)) return false;
    Instance = nullptr;
    return true;
  }
};

}  // namespace engine
