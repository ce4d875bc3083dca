/*
 * Times frames on a steady clock: one time point measures the real step, a separate deadline says
 * when the next frame is due.
 */
#include "frontend/frame_limiter.h"

#include <algorithm>
#include <thread>

namespace frontend {

double FrameLimiter::NextDelta() {
  const Clock::time_point now = Clock::now();
  const double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return std::clamp(dt, 0.0, kMaxStep);
}

FrameLimiter::Clock::time_point FrameLimiter::Advance(int framesPerSecond) {
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / std::max(1, framesPerSecond)));
  const Clock::time_point now = Clock::now();
  deadline_ += period;
  // At 50 frames a second a deadline 15 ms past stands and the sleep ends at once; one 25 ms past,
  // more than a period, moves to now.
  if (deadline_ + period < now) deadline_ = now;
  return deadline_;
}

void FrameLimiter::Wait(int framesPerSecond) {
  std::this_thread::sleep_until(Advance(framesPerSecond));
}

}  // namespace frontend
