#pragma once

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
};

}  // namespace tintrix
