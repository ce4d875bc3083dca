/*
 * Remembers each element's last size to tell whether it is changing, and defines the stepped
 * sizes, which Step finds from a size and Rung from an index.
 */
#include "frontend/size_tracker.h"

#include <cmath>

namespace frontend {

bool SizeTracker::Animating(const void* element, float size, std::uint64_t frame) {
  auto [it, inserted] = states_.try_emplace(element);
  State& s = it->second;
  if (inserted) {
    s = {size, 0, frame};
    return false;
  }
  // Compared with the last recorded size, so slow drift adds up until it counts.
  if (std::abs(s.size - size) > 0.5f) {
    s.size = size;
    s.changed = frame;
  }
  s.seen = frame;
  // A change at frame 10 holds for frames 10 to 12; zero means no change yet.
  return s.changed != 0 && frame - s.changed < kSettleFrames;
}

void SizeTracker::Trim(std::uint64_t frame, std::uint64_t maxAge) {
  std::erase_if(states_, [&](const auto& kv) { return frame - kv.second.seen > maxAge; });
}

namespace {
constexpr float kRatio = 1.12f;
}  // namespace

float SizeTracker::Step(float size) {
  if (size <= 8) return std::ceil(size);
  // The small subtraction stops rounding error from lifting an exact step to the next. Size 10
  // gives n = 2 and 11.
  const float n = std::ceil(std::log(size / 8) / std::log(kRatio) - 1e-4f);
  return std::ceil(8 * std::pow(kRatio, n));
}

int SizeTracker::Rung(int n) {
  if (n < 8) return n + 1;
  return static_cast<int>(std::ceil(8 * std::pow(kRatio, static_cast<float>(n - 7))));
}

}  // namespace frontend
