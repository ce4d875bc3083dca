#pragma once

#include <chrono>

namespace frontend {

// Paces the window's frames at the game's target frame rate by sleeping (no busy wait), and
// measures each frame's real duration for the engine.
class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  FrameLimiter() : last_(Clock::now()), deadline_(last_) {}

  // Seconds since the previous call; a long stall (a dragged window) counts as kMaxStep, so the
  // game does not jump ahead.
  double NextDelta();
  // Sleeps until the next frame at `framesPerSecond` is due. A frame that ran late starts the
  // schedule again instead of hurrying to catch up.
  void Wait(int framesPerSecond);

  static constexpr double kMaxStep = 0.1;

 private:
  Clock::time_point last_;
  Clock::time_point deadline_;
};

}  // namespace frontend
