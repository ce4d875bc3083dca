#pragma once

#include <vector>

#include "engine/math.h"
#include "tween/random.h"
#include "tween/types.h"

namespace tween {

struct ShakeOptions {
  int vibrato = 10;       // waypoints per second
  float randomness = 90;  // degrees of spread around the half turn between waypoints
  bool snapping = false;  // round written values to whole numbers
  bool fadeOut = true;    // shrink the waypoints toward the start point
  ShakeRandomness randomnessMode = ShakeRandomness::Full;
  bool ignoreZAxis = false;  // with a single-number strength: shake in the XY plane only
};

// Waypoints of a shake, relative to the start value; the last one is always zero.
struct ShakePath {
  std::vector<engine::Vec3> offsets;
  std::vector<float> durations;  // one per waypoint, summing to the shake's duration
};

// Builds max(2, floor(vibrato * duration)) waypoints whose directions turn by about half a turn
// plus or minus the randomness. A vector strength bounds each axis; a number gives one magnitude.
// Reuses the storage already in `path`.
void BuildShakePath(float duration, engine::Vec3 strength, bool vectorStrength,
                    const ShakeOptions& options, Random& random, ShakePath& path);

}  // namespace tween
