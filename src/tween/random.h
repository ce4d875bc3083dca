#pragma once

#include <cstdint>
#include <random>

namespace tween {

// Seedable source for shakes, so a run can be repeated exactly. The conversion to float is our own,
// because the standard distributions differ between standard libraries.
class Random {
 public:
  static constexpr std::uint64_t kDefaultSeed = 0x7469'6e74'7269'78ull;

  explicit Random(std::uint64_t seed = kDefaultSeed) : engine_(seed) {}

  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  // Uniform in [lo, hi).
  float Range(float lo, float hi);

 private:
  std::mt19937_64 engine_;
};

}  // namespace tween
