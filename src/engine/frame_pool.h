#pragma once

#include <cstddef>

namespace engine::detail {

// Memory for coroutine frames. Tasks start and end all through a game (a pop, a countdown, a
// floating score), so their frames are kept on per-size free lists of the thread that runs them
// and reused instead of going back to the heap. Frames above the largest class use the heap.
class FramePool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size) noexcept;

  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kLargestPooled = 2048;
};

}  // namespace engine::detail
