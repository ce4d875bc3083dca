#pragma once

#include "engine/inline_function.h"

// Small shared definitions of the tween library.
namespace tween {

// A tween's or sequence's callback. Captures of up to 56 bytes (a few pointers and numbers, or a
// std::function) are kept inline, so making a tween with a callback allocates nothing.
using Callback = engine::InlineFunction<void()>;

// Identifies the object a tween animates, so every tween on it can be found and killed at once.
using TargetId = const void*;

enum class LoopType {
  Restart,  // each cycle starts again from the stored start value
  Yoyo,     // odd cycles play backwards
};

// How a shake picks the turn between two waypoints.
enum class ShakeRandomness {
  Full,      // 180 degrees plus or minus the randomness
  Harmonic,  // 180 degrees plus up to the randomness, for a more even shake
};

}  // namespace tween
