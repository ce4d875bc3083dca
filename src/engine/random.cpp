/*
 * Draws uniform numbers from a seeded generator. The free Range and value functions go through the
 * current engine and need one to exist, while SeedFor falls back when there is none.
 */
#include "engine/random.h"

#include "engine/engine.h"

namespace engine {

int Rng::Range(int min, int max) {
  if (max <= min) return min;
  // This distribution includes both ends, hence max - 1: Range(0, 3) yields 0, 1 or 2.
  std::uniform_int_distribution<int> dist(min, max - 1);
  return dist(gen_);
}

float Rng::Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> dist(min, max);
  return dist(gen_);
}

namespace Random {
int Range(int min, int max) {
  return Engine::Current()->random().Range(min, max);
}
float Range(float min, float max) {
  return Engine::Current()->random().Range(min, max);
}
float value() {
  return Engine::Current()->random().Value();
}
std::uint64_t SeedFor(std::uint64_t fallback) {
  Engine* e = Engine::Current();
  if (e == nullptr || !e->seed()) return fallback;
  // Each caller gets its own stream of the run's seed.
  return *e->seed() * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(++e->seedDraws());
}
}  // namespace Random

}  // namespace engine
