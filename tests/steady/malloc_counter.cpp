#include "malloc_counter.h"

#include <execinfo.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifndef TINTRIX_NO_MALLOC_HOOKS
// glibc's own entry points, reserved names by nature.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}
// NOLINTEND(bugprone-reserved-identifier)
#endif

namespace steady {
namespace {

constexpr int kStackDepth = 12;
constexpr int kStacksKept = 6;

struct Stack {
  std::array<void*, kStackDepth> frames{};
  int depth = 0;
  std::size_t size = 0;
};

// Plain storage, written only by the armed thread inside the hooks.
std::atomic<bool> armed{false};
bool keep = false;
pthread_t armedThread;
long counted = 0;
std::array<Stack, kStacksKept> stacks;
int stacksKept = 0;
#ifndef TINTRIX_NO_MALLOC_HOOKS
thread_local bool inHook = false;

void Count(std::size_t size) {
  if (!armed.load(std::memory_order_relaxed) || inHook ||
      !pthread_equal(pthread_self(), armedThread)) {
    return;
  }
  inHook = true;
  ++counted;
  if (keep && stacksKept < kStacksKept) {
    Stack& s = stacks[static_cast<std::size_t>(stacksKept++)];
    s.depth = backtrace(s.frames.data(), kStackDepth);
    s.size = size;
  }
  inHook = false;
}
#endif

}  // namespace

#ifdef TINTRIX_NO_MALLOC_HOOKS
bool CountingAvailable() {
  return false;
}
#else
bool CountingAvailable() {
  return true;
}
#endif

MallocCounter::MallocCounter() {
  // The first backtrace loads the unwinder, which allocates: do it before anything is armed.
  void* warm[2];
  backtrace(warm, 2);
  armedThread = pthread_self();
}

MallocCounter::~MallocCounter() {
  armed.store(false);
}

void MallocCounter::Arm(bool keepStacks) {
  armedThread = pthread_self();
  keep = keepStacks;
  counted = 0;
  armed.store(true);
}

long MallocCounter::Disarm() {
  armed.store(false);
  return counted;
}

int MallocCounter::stackCount() const {
  return stacksKept;
}

void MallocCounter::DropStacksFrom(int count) {
  if (count < stacksKept) stacksKept = count;
}

std::string MallocCounter::FirstStacks() const {
  std::string out;
  for (int i = 0; i < stacksKept; ++i) {
    const Stack& s = stacks[static_cast<std::size_t>(i)];
    out += "allocation of " + std::to_string(s.size) + " bytes:\n";
    std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(s.frames.data(), s.depth),
                                                       &std::free);
    // Frame 0 is Count, frame 1 the hook.
    for (int f = 2; names && f < s.depth; ++f) {
      out += "    ";
      out += names.get()[f];
      out += '\n';
    }
  }
  return out;
}

}  // namespace steady

#ifndef TINTRIX_NO_MALLOC_HOOKS
extern "C" {

void* malloc(std::size_t size) noexcept {
  steady::Count(size);
  return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size) noexcept {
  steady::Count(n * size);
  return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size) noexcept {
  steady::Count(size);
  return __libc_realloc(p, size);
}

void free(void* p) noexcept {
  __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  steady::Count(size);
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  steady::Count(size);
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  steady::Count(size);
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"
#endif
