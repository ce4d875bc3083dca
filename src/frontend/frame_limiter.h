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
  // Like Wait, but the sleep is handed to `sleep(milliseconds)`, which may end it early (input
  // woke a still screen); the schedule then starts again from that moment.
  template <class Sleep>
  void WaitWith(int framesPerSecond, Sleep&& sleep) {
    const Clock::time_point due = Advance(framesPerSecond);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    if (left > 0 && sleep(static_cast<int>(left))) deadline_ = Clock::now();
  }

  static constexpr double kMaxStep = 0.1;

 private:
  // Moves the schedule on by one frame and returns when that frame is due.
  Clock::time_point Advance(int framesPerSecond);

  Clock::time_point last_;
  Clock::time_point deadline_;
};

}  // namespace frontend
