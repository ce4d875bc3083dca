// The counter tells our allocations from the libraries' by the first caller outside the C and
// C++ runtimes.
#include "malloc_counter.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Source {
  const char* name;
  std::function<void()> allocate;  // allocates once and frees
  bool ours;
};

TEST(MallocCounter, TellsOursFromTheLibrariesByCaller) {
  if (!steady::CountingAvailable()) GTEST_SKIP() << "the sanitizer owns malloc in this build";
  const std::vector<Source> sources{
      // The pointers escape through a volatile, so the compiler keeps the allocations.
      {"operator new",
       [] {
         auto p = std::make_unique<int>(1);
         int* volatile seen = p.get();
         (void)seen;
       },
       true},
      {"malloc",
       [] {
         void* volatile p = std::malloc(32);
         std::free(p);
       },
       true},
      // libc's own allocation on our behalf is ours: its caller decides.
      {"strdup", [] { std::free(strdup("word")); }, true},
      // Through the C++ runtime's templates the program carries, the caller still decides.
      {"std::string",
       [] {
         std::string text;
         text.reserve(100);
         const char* volatile seen = text.data();
         (void)seen;
       },
       true},
      // Our code that a library calls back is ours.
      {"a callback of SDL",
       [] {
         int items[2] = {2, 1};
         SDL_qsort(items, 2, sizeof(int), [](const void* a, const void* b) {
           void* volatile p = std::malloc(16);
           std::free(p);
           return *static_cast<const int*>(a) - *static_cast<const int*>(b);
         });
       },
       true},
      {"SDL", [] { SDL_free(SDL_malloc(32)); }, false},
  };
  steady::MallocCounter counter;
  for (const Source& s : sources) {
    counter.Arm(/*keepStacks=*/false, /*byCaller=*/true);
    s.allocate();
    const long ours = counter.Disarm();
    EXPECT_EQ(ours, s.ours ? 1 : 0) << s.name;
    EXPECT_EQ(counter.libraryCount(), s.ours ? 0 : 1) << s.name;
  }
}

}  // namespace
