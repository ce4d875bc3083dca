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

  // `keepStacks`: remember where the first allocations came from. `byCaller`: tell ours from
  // the libraries' by call stack (see Disarm); stacks are then kept of ours only.
  void Arm(bool keepStacks, bool byCaller = false);
  // Disarms and returns the allocations since Arm; armed `byCaller`, only ours: those whose first
  // caller outside the C and C++ runtimes (libc, libstdc++, libgcc, libm, the loader, and the
  // runtime's templates this program carries) is in this program, not in a shared library
  // (SDL, GL, X11, ...).
  long Disarm();
  // Armed `byCaller`: the allocations since Arm made by shared libraries.
  long libraryCount() const;
  // The call stacks of the first allocations counted so far (symbolised), for failure messages.
  std::string FirstStacks() const;
  int stackCount() const;
  void DropStacksFrom(int count);
};

}  // namespace steady
