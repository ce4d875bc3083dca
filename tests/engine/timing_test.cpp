// Input stamps and present times: the two ends of every reaction time.
#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

Engine::Options Quiet() {
  Engine::Options o;
  o.echoLog = false;
  o.httpWorkers = 1;
  return o;
}

TEST(Timing, UnstampedEventsTakeTheClockWhenQueuedAndStampedOnesKeepTheirTime) {
  Engine e(Quiet());
  e.Step(0.25);
  e.input().Push(InputEvent::Pointer(InputEvent::Type::PointerDown, {1, 1}));
  e.input().Push(InputEvent::Pointer(InputEvent::Type::PointerUp, {1, 1}));
  e.Step(0.25);
  EXPECT_DOUBLE_EQ(e.input().pressTime(), 0.25);  // queued between frames, not when handled

  InputEvent late = InputEvent::Pointer(InputEvent::Type::PointerDown, {1, 1});
  late.timestamp = 7.125;
  e.input().Push(late);
  e.Step(0.25);
  EXPECT_DOUBLE_EQ(e.input().pressTime(), 7.125);
}

TEST(Timing, AKeyPressIsTimedLikeAPointerPress) {
  // Keys press controls through the same click path, so they must carry their own moment too.
  Engine e(Quiet());
  InputEvent key = InputEvent::KeyPress(InputEvent::Type::KeyDown, Key::Return);
  key.timestamp = 3.5;
  e.input().Push(key);
  e.Step(0.25);
  EXPECT_DOUBLE_EQ(e.input().pressTime(), 3.5);
}

TEST(Timing, WithoutAFrontEndFramesAreShownAtTheirEndAndAFrontEndsReportsReplaceThat) {
  Engine e(Quiet());
  e.Step(0.5);  // frame 1
  EXPECT_EQ(e.presentClock().FirstShownAtOrAfter(1), 0.5);
  EXPECT_FALSE(e.presentClock().FirstShownAtOrAfter(2).has_value());

  e.presentClock().SetExternal(true);
  e.Step(0.5);  // frame 2, not yet on screen
  EXPECT_FALSE(e.presentClock().FirstShownAtOrAfter(2).has_value());
  e.Step(0.5);  // frame 3: the front end skipped showing 2 and shows 3
  e.presentClock().Presented(3, 42.0);
  EXPECT_EQ(e.presentClock().FirstShownAtOrAfter(2), 42.0);
  e.presentClock().Presented(4, 43.0);
  EXPECT_EQ(e.presentClock().FirstShownAtOrAfter(2), 42.0);
  EXPECT_EQ(e.presentClock().FirstShownAtOrAfter(4), 43.0);
}

}  // namespace
}  // namespace engine
