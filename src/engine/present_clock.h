#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace engine {

// When each recent frame reached the screen. A front end that shows frames reports its present
// times, on the same clock that stamps its input events; without one (headless runs) every frame
// counts as shown at the engine's clock when it ends, so timings there are exact.
class PresentClock {
 public:
  // A front end takes over: from now on only its reports count.
  void SetExternal(bool external) { external_ = external; }
  bool external() const { return external_; }

  void Presented(std::int64_t frame, double at) {
    entries_[next_] = {frame, at};
    next_ = (next_ + 1) % entries_.size();
  }

  // When the first shown frame at or after `frame` was presented; none until one has been.
  std::optional<double> FirstShownAtOrAfter(std::int64_t frame) const {
    std::optional<Entry> best;
    for (const Entry& e : entries_) {
      if (e.frame >= frame && (!best || e.frame < best->frame)) best = e;
    }
    if (!best) return std::nullopt;
    return best->at;
  }

 private:
  struct Entry {
    std::int64_t frame = -1;
    double at = 0;
  };
  // Enough frames for a question to be asked about well after it was shown.
  std::array<Entry, 32> entries_{};
  std::size_t next_ = 0;
  bool external_ = false;
};

}  // namespace engine
