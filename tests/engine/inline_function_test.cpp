/*
 * Checks InlineFunction, a holder for a callable that keeps small ones inside itself and larger
 * ones on the heap. Both kinds must behave alike when called, copied, moved, replaced and emptied,
 * and what they capture must live exactly as long as some holder has it.
 */
#include "engine/inline_function.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace engine {
namespace {

using Callback = InlineFunction<int(int)>;

TEST(InlineFunction, CallsWhatItHoldsInlineOrBoxed) {
  const std::array<int, 20> big{1, 2, 3};  // 80 bytes: more than fits inline
  const std::string word = "a string that does not fit in small-string storage";
  struct Case {
    const char* what;
    Callback fn;
    int expected;
  };
  // Expected values are for the argument 7: 7 + 1 = 8, 7 + 3 = 10, 7 + 1 + 2 = 10 and 7 * 2 = 14.
  const Case cases[] = {
      {"capture-less lambda", [](int x) { return x + 1; }, 8},
      {"pointer capture", [p = &big](int x) { return x + (*p)[2]; }, 10},
      {"large capture on the heap", [big](int x) { return x + big[0] + big[1]; }, 10},
      {"std::function", std::function<int(int)>([](int x) { return x * 2; }), 14},
      {"string capture", [word](int x) { return x + static_cast<int>(word.size()); },
       7 + static_cast<int>(word.size())},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(static_cast<bool>(c.fn)) << c.what;
    EXPECT_EQ(c.fn(7), c.expected) << c.what;
    // The cases are const, so the move below is made from this copy.
    Callback copy = c.fn;
    EXPECT_EQ(copy(7), c.expected) << c.what << " (copy)";
    Callback moved = std::move(copy);
    EXPECT_EQ(moved(7), c.expected) << c.what << " (moved)";
    // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from state is what is checked here.
    EXPECT_FALSE(static_cast<bool>(copy)) << c.what << " (moved from)";
  }
}

TEST(InlineFunction, EmptyFromNothingNullptrOrAnEmptyStdFunction) {
  EXPECT_FALSE(static_cast<bool>(Callback()));
  EXPECT_FALSE(static_cast<bool>(Callback(nullptr)));
  // An empty std::function must count as nothing held, not as a callable to wrap.
  EXPECT_FALSE(static_cast<bool>(Callback(std::function<int(int)>())));
  EXPECT_THROW(Callback()(1), std::bad_function_call);
  Callback fn = [](int x) { return x; };
  fn = nullptr;
  EXPECT_FALSE(static_cast<bool>(fn));
}

TEST(InlineFunction, CapturesLiveAsLongAsTheFunctionAndItsCopies) {
  auto owned = std::make_shared<int>(5);
  // Shows whether a capture is still alive without keeping it alive.
  std::weak_ptr<int> watch = owned;
  {
    Callback fn = [owned](int x) { return x + *owned; };
    owned.reset();
    Callback copy = fn;
    // Drops one capture only; the copy has its own and keeps the number alive.
    fn = nullptr;
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(copy(1), 6);
    Callback other = [](int x) { return x; };
    other = copy;  // assignment over a held callable destroys it and copies in
    copy = Callback();
    // Now the only holder left: 2 + 5 = 7. The number goes with it at the end of the block.
    EXPECT_EQ(other(2), 7);
  }
  EXPECT_TRUE(watch.expired());
}

TEST(InlineFunction, AMutableLambdaKeepsItsStateBetweenCalls) {
  // The count lives in the held lambda, so the calls give 1 and then 2.
  InlineFunction<int()> counter = [n = 0]() mutable { return ++n; };
  counter();
  EXPECT_EQ(counter(), 2);
}

}  // namespace
}  // namespace engine
