#include "engine/frame_pool.h"

#include <array>
#include <new>

namespace engine::detail {

namespace {

struct FreeBlock {
  FreeBlock* next;
};

constexpr std::size_t kClasses = FramePool::kLargestPooled / FramePool::kGranule;
constexpr std::size_t kPrefilledClasses = 8;  // frames up to 512 bytes
constexpr int kPrefilledBlocks = 16;

std::size_t ClassOf(std::size_t size) {
  return (size + FramePool::kGranule - 1) / FramePool::kGranule - 1;
}

// The free lists of one thread; what they hold goes back to the heap when the thread ends.
struct ThreadLists {
  std::array<FreeBlock*, kClasses> heads{};
  // A few frames of each small size up front, so that the first games do not reach the heap.
  ThreadLists() {
    for (std::size_t c = 0; c < kPrefilledClasses; ++c) {
      for (int i = 0; i < kPrefilledBlocks; ++i) {
        auto* block = static_cast<FreeBlock*>(::operator new((c + 1) * FramePool::kGranule));
        block->next = heads[c];
        heads[c] = block;
      }
    }
  }
  ~ThreadLists() {
    for (FreeBlock*& head : heads) {
      while (head != nullptr) {
        FreeBlock* next = head->next;
        ::operator delete(static_cast<void*>(head));
        head = next;
      }
    }
    gone = true;
  }
  static thread_local bool gone;
};
thread_local bool ThreadLists::gone = false;
thread_local ThreadLists lists;

}  // namespace

void* FramePool::Allocate(std::size_t size) {
  if (size == 0 || size > kLargestPooled || ThreadLists::gone) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  if (FreeBlock* block = lists.heads[c]) {
    lists.heads[c] = block->next;
    return block;
  }
  return ::operator new((c + 1) * kGranule);
}

void FramePool::Free(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size == 0 || size > kLargestPooled || ThreadLists::gone) {
    ::operator delete(block);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  const std::size_t c = ClassOf(size);
  free->next = lists.heads[c];
  lists.heads[c] = free;
}

}  // namespace engine::detail
