#pragma once

#include "engine/math.h"

namespace tintrix {

// The player's accessibility choices, kept in the preference store (integers, 1 on, 0 off;
// both off unless chosen).
struct AccessOptions {
  static constexpr const char* kSymbolsKey = "Symbols";
  static constexpr const char* kReduceMotionKey = "ReduceMotion";

  // Each palette colour carries its symbol on its cell and beside the ink word.
  static bool Symbols();
  // Shakes, pops, waves, scrolling and particles are shortened or still.
  static bool ReduceMotion();
  // How much of a decorative movement plays: all of it, or none with Reduce motion on.
  static float MotionScale() { return ReduceMotion() ? 0.0f : 1.0f; }
  // A pop's size: `full` as it is, or only a quarter of the way from `rest` with Reduce motion
  // on. Pops keep their durations, so whatever waits on one (an answer) waits just as long.
  static engine::Vec3 PopScale(engine::Vec3 rest, engine::Vec3 full) {
    return ReduceMotion() ? rest + (full - rest) * 0.25f : full;
  }
};

}  // namespace tintrix
