// A label whose text grows by a character or two (a score going from 9 to 10) lays out again
// without allocating: its characters' storage has room for a short text from the first layout.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "malloc_counter.h"

namespace {

TEST(TextLayoutSteady, AShortTextGrowingADigitLaysOutWithoutAllocating) {
  if (!steady::CountingAvailable()) GTEST_SKIP() << "the sanitizer owns malloc in this build";
  engine::Engine::Options o;
  o.echoLog = false;
  o.httpWorkers = 1;
  engine::Engine engine(o);
  auto& text = engine.world().CreateObject("Score").AddComponent<engine::Text>();
  text.transform().SetFixed({0, 0}, {400, 100});
  for (const char* before : {"9", "99"}) {
    text.SetRawText(before);
    ASSERT_FALSE(text.textInfo().characters.empty());
    const std::string after = std::string(before) + "0";  // short: no heap for the string
    steady::MallocCounter counter;
    counter.Arm(/*keepStacks=*/true);
    text.SetRawText(after);
    const std::size_t laidOut = text.textInfo().characters.size();
    EXPECT_EQ(counter.Disarm(), 0) << before << " to " << after << "\n" << counter.FirstStacks();
    EXPECT_EQ(laidOut, after.size());
  }
}

}  // namespace
