#pragma once

#include <cstddef>
#include <string>

// Counts the heap allocations of one thread while armed, at the C allocator itself (malloc,
// calloc, realloc, the aligned forms), so that what libraries allocate with malloc is counted
// as well as operator new. The binary that links this replaces the process's allocator entry
// points; in sanitizer builds the sanitizer owns them and counting is unavailable.
namespace steady {

bool CountingAvailable();

class MallocCounter {
 public:
  // Counts on the calling thread only; other threads (workers) are not the frame's.
  MallocCounter();
  ~MallocCounter();
  MallocCounter(const MallocCounter&) = delete;
  MallocCounter& operator=(const MallocCounter&) = delete;

  // `keepStacks`: remember where the first allocations came from.
  void Arm(bool keepStacks);
  // Disarms and returns the allocations since Arm.
  long Disarm();
  // The call stacks of the first allocations counted so far (symbolised), for failure messages.
  std::string FirstStacks() const;
  int stackCount() const;
  void DropStacksFrom(int count);
};

}  // namespace steady
