#pragma once

#include <cstdint>
#include <random>

namespace engine {

// A seedable uniform random source.
class Rng {
 public:
  explicit Rng(std::uint64_t seed = 0) : gen_(seed) {}
  void Seed(std::uint64_t seed) { gen_.seed(seed); }
  // Uniform integer in [min, max); min when the range is empty.
  int Range(int min, int max);
  // Uniform float in [min, max].
  float Range(float min, float max);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

// The engine's global random source (UnityEngine.Random), and the seed policy: with --seed every
// generator of the game derives from one seed, so runs repeat.
namespace Random {
int Range(int min, int max);
float Range(float min, float max);
float value();
// Seed for a game-side generator: derived from the run's seed when one was given, else `fallback`.
std::uint64_t SeedFor(std::uint64_t fallback);
}  // namespace Random

}  // namespace engine
