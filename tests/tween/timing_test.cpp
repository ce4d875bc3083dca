// The frame rules the game's timing depends on.
#include <gtest/gtest.h>

#include <limits>

#include "recorder.h"
#include "tween/tween_manager.h"

namespace tween {
namespace {

using testing::Clock;
using testing::Property;

// x starts at 0, and its count of writes lets tests tell an untouched value from one rewritten
// unchanged.
class Timing : public ::testing::Test {
 protected:
  TweenManager mgr;
  Clock clock{mgr};
  Property<float> x;
};

// The first step reads 4 as the start, and five more cover half of 0.1 s: 4 + 0.5 x 6 = 7. A start
// read at creation would give 5.
TEST_F(Timing, StartValueIsReadAtTheFirstUpdateNotAtCreation) {
  mgr.To(x.Get(), x.Set(), 10, 0.1f).SetEase(Ease::Linear);
  x.value = 4;  // changed after creation, before the tween runs
  clock.Step();
  EXPECT_FLOAT_EQ(x.value, 4);
  clock.Step(5);
  EXPECT_FLOAT_EQ(x.value, 7);
}

TEST_F(Timing, TweenMadeBeforeAnUpdateStartsThereAndEndsTenUpdatesLater) {
  clock.Step(3);
  int completedIn = 0;
  auto tween = mgr.To(x.Get(), x.Set(), 1, 0.1f).OnComplete([&] { completedIn = clock.update(); });
  clock.Step();  // update 4: startup only
  EXPECT_EQ(tween.Elapsed(), 0);
  EXPECT_EQ(x.value, 0);
  // Updates 5 to 13 add up to 0.09 s, so completion belongs to update 14, the tenth step after
  // startup.
  clock.Step(9);
  EXPECT_EQ(completedIn, 0) << "must not finish after only nine steps of 0.01 s";
  clock.Step();
  EXPECT_EQ(completedIn, 14);
  EXPECT_EQ(x.value, 1);
}

TEST_F(Timing, TweenMadeInOnCompleteEndsTenUpdatesAfterIt) {
  int firstDone = 0;
  int secondDone = 0;
  mgr.To(x.Get(), x.Set(), 1, 0.1f).OnComplete([&] {
    firstDone = clock.update();
    // Made during update 11, this tween uses that same update as its startup. Its ten steps are
    // then updates 12 to 21, with no idle frame between the two.
    mgr.To(x.Get(), x.Set(), 0, 0.1f).OnComplete([&] { secondDone = clock.update(); });
  });
  clock.Step(25);
  EXPECT_EQ(firstDone, 11);
  EXPECT_EQ(secondDone, 21) << "a 0.1 s + 0.1 s chain ends 0.2 s after the frame it began in";
  EXPECT_EQ(x.value, 0);
}

TEST_F(Timing, TweenMadeInsideAnotherTweensCallbackReadsItsStartThatFrame) {
  Property<float> y{3};
  mgr.To(x.Get(), x.Set(), 1, 0.05f).OnComplete([&] {
    mgr.To(y.Get(), y.Set(), 5, 0.1f).SetEase(Ease::Linear);
    y.value = 4;  // the new tween has not run yet, so this becomes its start
  });
  // Update 1 starts the first tween and update 6 completes it; the new one starts in update 6 too,
  // after the callback has set y to 4.
  clock.Step(6);
  EXPECT_FLOAT_EQ(y.value, 4);
  clock.Step(5);
  EXPECT_FLOAT_EQ(y.value, 4.5f);
}

TEST_F(Timing, DelayCountsFromTheNextUpdateAndStartValueIsReadWhenItEnds) {
  int startedIn = 0;
  mgr.To(x.Get(), x.Set(), 1, 0.1f).SetEase(Ease::Linear).SetDelay(0.05f).OnStart([&] {
    startedIn = clock.update();
  });
  // Update 1 starts the delay and updates 2 to 6 use it up. The value set after update 3 is
  // therefore the start, and half the tween leads from 0.5 to 0.75.
  clock.Step(3);
  x.value = 0.5f;
  clock.Step(3);
  EXPECT_EQ(startedIn, 6);
  EXPECT_FLOAT_EQ(x.value, 0.5f);
  clock.Step(5);
  EXPECT_FLOAT_EQ(x.value, 0.75f);
}

TEST_F(Timing, LeftoverOfADelayCarriesIntoTheTween) {
  mgr.To(x.Get(), x.Set(), 1, 0.1f).SetEase(Ease::Linear).SetDelay(0.03f);
  mgr.Update(0.01f);
  mgr.Update(0.05f);  // 0.03 of delay, then 0.02 of tween
  EXPECT_NEAR(x.value, 0.2f, 1e-5f);
}

// A tween keeps the default that held when it was made. Halfway, OutQuad gives 1 - 0.5 x 0.5 =
// 0.75 and Linear gives 0.5.
TEST_F(Timing, DefaultEaseIsOutQuadAndCanBeChangedForLaterTweens) {
  Property<float> y;
  mgr.To(x.Get(), x.Set(), 1, 0.1f);
  mgr.SetDefaultEase(Ease::Linear);
  mgr.To(y.Get(), y.Set(), 1, 0.1f);
  clock.Step(6);
  EXPECT_NEAR(x.value, 0.75f, 1e-5f);
  EXPECT_NEAR(y.value, 0.5f, 1e-5f);
  EXPECT_EQ(mgr.DefaultEase(), Ease::Linear);
}

TEST_F(Timing, PausedTweenHoldsAndResumesWhereItStopped) {
  auto tween = mgr.To(x.Get(), x.Set(), 1, 0.1f).SetEase(Ease::Linear);
  clock.Step(4);
  tween.Pause();
  EXPECT_FALSE(tween.IsPlaying());
  // Counting writes also catches a paused tween that keeps writing the same value, which comparing
  // values would miss.
  const int writes = x.writes;
  clock.Step(20);
  EXPECT_EQ(x.writes, writes);
  EXPECT_NEAR(x.value, 0.3f, 1e-5f);
  tween.TogglePause();
  EXPECT_TRUE(tween.IsPlaying());
  clock.Step(7);
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_EQ(x.value, 1);
}

TEST_F(Timing, TweenPausedFromTheStartReadsItsStartWhenPlayed) {
  auto tween = mgr.To(x.Get(), x.Set(), 1, 0.1f).SetEase(Ease::Linear);
  tween.Pause();
  clock.Step(5);
  EXPECT_EQ(x.writes, 0);
  x.value = 0.5f;
  tween.Play();
  clock.Step();  // long past its creation frame, so it starts and moves at once
  EXPECT_NEAR(x.value, 0.55f, 1e-5f);
}

TEST_F(Timing, BrokenFrameTimesDoNotMoveTweens) {
  // Endless looping keeps the tween running, so wrongly added time would show in the value. An
  // infinity or NaN added to the elapsed time would never leave it.
  mgr.To(x.Get(), x.Set(), 1, 0.1f).SetEase(Ease::Linear).SetLoops(-1);
  clock.Step(3);
  for (float dt :
       {-1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    mgr.Update(dt);
  }
  EXPECT_NEAR(x.value, 0.2f, 1e-5f);
}

TEST_F(Timing, RepeatedUpdateFromACallbackIsIgnored) {
  Property<float> y;
  mgr.To(y.Get(), y.Set(), 1, 1).SetEase(Ease::Linear);
  // This runs while an update is in progress. If the nested call were carried out, y would jump by
  // about 0.5 instead of moving by one step of 0.01.
  mgr.To(x.Get(), x.Set(), 1, 1).OnUpdate([&] { mgr.Update(0.5f); });
  clock.Step(2);
  EXPECT_NEAR(y.value, 0.01f, 1e-5f);
}

}  // namespace
}  // namespace tween
