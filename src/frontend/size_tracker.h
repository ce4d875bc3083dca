#pragma once

#include <cstdint>
#include <memory_resource>
#include <unordered_map>

namespace frontend {

// Tells drawn elements at rest from animated ones. An element whose pixel size stays the same
// is rasterised at exactly that size (sharp, copied one to one); one whose size changes from
// frame to frame (a pop-in, a flip) is rasterised at a few stepped sizes and scaled, so an
// animation does not rasterise anew every frame.
class SizeTracker {
 public:
  // Whether `element` had a different size within the last few frames.
  bool Animating(const void* element, float size, std::uint64_t frame);
  // Forgets elements not seen for `maxAge` frames.
  void Trim(std::uint64_t frame, std::uint64_t maxAge);

  // The stepped size (about 12 % apart) at or above `size`.
  static float Step(float size);
  // The `n`th size Step gives, from the smallest (1).
  static int Rung(int n);

  static constexpr std::uint64_t kSettleFrames = 3;

 private:
  struct State {
    float size = 0;
    std::uint64_t changed = 0;
    std::uint64_t seen = 0;
  };
  // Elements forgotten by a trim leave their memory to the next ones.
  std::pmr::unsynchronized_pool_resource pool_;
  std::pmr::unordered_map<const void*, State> states_{&pool_};
};

}  // namespace frontend
