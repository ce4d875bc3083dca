#pragma once

#include <cstdint>

namespace engine {

// Frame time as the game sees it. `time` and `deltaTime` are game time (scaled by timeScale);
// `unscaledTime` counts real frame steps. Kept in double so that long sums of small steps stay
// exact enough for the frame-granular waits the game relies on.
struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  double time = 0;
  double unscaledTime = 0;
  float timeScale = 1;
  std::int64_t frameCount = 0;
  int targetFrameRate = 100;
};

// Comparisons of accumulated time allow this much rounding error (the engine's waits and the
// tweens' ends alike), so that ten steps of 0.01 s reach 0.1 s.
constexpr double kTimeEpsilon = 1e-6;

// Unity-style accessors to the current engine's clock.
namespace Time {
float deltaTime();
double time();
double unscaledTime();
std::int64_t frameCount();
float timeScale();
void SetTimeScale(float scale);
}  // namespace Time

namespace Application {
int targetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Application

}  // namespace engine
