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
  if (std::abs(s.size - size) > 0.5f) {
    s.size = size;
    s.changed = frame;
  }
  s.seen = frame;
  return s.changed != 0 && frame - s.changed < kSettleFrames;
}

void SizeTracker::Trim(std::uint64_t frame, std::uint64_t maxAge) {
  std::erase_if(states_, [&](const auto& kv) { return frame - kv.second.seen > maxAge; });
}

float SizeTracker::Step(float size) {
  if (size <= 8) return std::ceil(size);
  constexpr float kRatio = 1.12f;
  const float n = std::ceil(std::log(size / 8) / std::log(kRatio) - 1e-4f);
  return std::ceil(8 * std::pow(kRatio, n));
}

}  // namespace frontend
