#pragma once

// Small shared definitions of the tween library.
namespace tween {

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
