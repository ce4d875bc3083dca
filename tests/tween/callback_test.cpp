// Callbacks that create, kill or complete tweens while Update runs.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "recorder.h"
#include "tween/tween_manager.h"

namespace tween {
namespace {

using testing::Clock;
using testing::Property;

// Time 0 falls in a tween's first update, so at 0.01 s a step a tween of length d made before
// update 1 ends in update 1 + 100 d.
class Callbacks : public ::testing::Test {
 protected:
  TweenHandle Linear(Property<float>& p, float end, float duration) {
    return mgr.To(p.Get(), p.Set(), end, duration).SetEase(Ease::Linear);
  }

  TweenManager mgr;
  Clock clock{mgr};
  Property<float> a, b;
  int completions = 0;
};

// The handle is captured by reference because it is assigned only after the callback is attached.
// The length of 0.05 ends in update 6; neither kill may run OnComplete a second time or undo the
// end value.
TEST_F(Callbacks, TweenMayKillItselfInItsOwnOnComplete) {
  TweenHandle self;
  self = Linear(a, 1, 0.05f).OnComplete([&] {
    ++completions;
    self.Kill();
    self.Kill(true);
  });
  clock.Step(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(a.value, 1);
}

// The killer was made first and so runs first: in update 4 the victim dies before its turn,
// leaving the writes of updates 1 to 3.
TEST_F(Callbacks, KilledLaterInTheListNeverWritesAgain) {
  TweenHandle victim;
  Linear(a, 1, 1).OnUpdate([&] {
    if (clock.update() == 4) victim.Kill();
  });
  victim = Linear(b, 1, 1);
  clock.Step(4);
  EXPECT_EQ(b.writes, 3) << "runs in updates 1 to 3 only";
  clock.Step(5);
  EXPECT_EQ(b.writes, 3);
}

// Here the victim runs before its killer, so it has already written in update 4 when it is killed,
// and the count is 4 instead of 3.
TEST_F(Callbacks, KilledEarlierInTheListNeverWritesAgain) {
  TweenHandle victim = Linear(a, 1, 1);
  Linear(b, 1, 1).OnUpdate([&] {
    if (clock.update() == 4) victim.Kill();
  });
  clock.Step(9);
  EXPECT_EQ(a.writes, 4);
}

// In update 3 the tween is only at 0.02 of 1 s. Complete jumps to the end value inside the
// callback, and the rest of that update must not write an in-between value over it.
TEST_F(Callbacks, CompletingItselfFromOnUpdateEndsAtOnce) {
  TweenHandle self;
  self = Linear(a, 1, 1)
             .OnUpdate([&] {
               if (clock.update() == 3) self.Complete();
             })
             .OnComplete([&] { ++completions; });
  clock.Step(3);
  EXPECT_EQ(a.value, 1);
  EXPECT_EQ(completions, 1);
  const int writes = a.writes;
  clock.Step(5);
  EXPECT_EQ(a.writes, writes);
}

TEST_F(Callbacks, ManyTweensMadeInACallbackAllRun) {
  // Enough to grow the pool while Update walks it.
  std::deque<Property<float>> values(500);
  // This ends in update 3. The new tweens count that update as their time 0, so their 0.1 s is up
  // in update 13: none is done after 12 updates, all 500 after one more.
  Linear(a, 1, 0.02f).OnComplete([&] {
    for (auto& v : values) {
      mgr.To(v.Get(), v.Set(), 1, 0.1f).OnComplete([&] { ++completions; });
    }
  });
  clock.Step(3);
  EXPECT_EQ(mgr.CountActive(), 500);
  clock.Step(9);
  EXPECT_EQ(completions, 0);
  clock.Step();
  EXPECT_EQ(completions, 500);
}

// The assignment replaces the very function being executed, so the manager has to keep the old one
// alive until it returns. The new one is first called in the next update, giving 1, 2, 2.
TEST_F(Callbacks, ReplacingItsOwnCallbackWhileItRunsIsSafe) {
  TweenHandle self;
  std::vector<int> calls;
  self = Linear(a, 1, 0.1f).OnUpdate([&] {
    calls.push_back(1);
    self.OnUpdate([&] { calls.push_back(2); });
  });
  clock.Step(3);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

// The callback sits at 0.1, between the two tweens. In update 11 the first has reached its end,
// the second has not started, and a kill does not count as completion.
TEST_F(Callbacks, SequenceKilledByItsOwnCallbackStopsThere) {
  auto seq = mgr.Sequence();
  seq.Append(Linear(a, 1, 0.1f)).AppendCallback([&] { seq.Kill(); }).Append(Linear(b, 1, 0.1f));
  seq.OnComplete([&] { ++completions; });
  clock.Step(30);
  EXPECT_EQ(a.value, 1);
  EXPECT_EQ(b.writes, 0);
  EXPECT_EQ(completions, 0);
}

// Completing from the same place, by contrast, carries the second tween to its end value and runs
// OnComplete once, all within update 11.
TEST_F(Callbacks, SequenceCompletedByItsOwnCallbackFinishesOnce) {
  auto seq = mgr.Sequence();
  seq.Append(Linear(a, 1, 0.1f))
      .AppendCallback([&] { seq.Complete(); })
      .Append(Linear(b, 2, 0.1f))
      .OnComplete([&] { ++completions; });
  clock.Step(11);
  EXPECT_EQ(b.value, 2);
  EXPECT_EQ(completions, 1);
  const int writes = b.writes;
  clock.Step(15);
  EXPECT_EQ(b.writes, writes);
  EXPECT_EQ(completions, 1);
}

// KillAll arrives from inside an item while its sequence is still walking the timeline, so the
// walk has to stop before the second tween.
TEST_F(Callbacks, NestedOnCompleteMayKillTheWholeSequence) {
  auto seq = mgr.Sequence();
  seq.Append(Linear(a, 1, 0.1f).OnComplete([&] { mgr.KillAll(); })).Append(Linear(b, 1, 0.1f));
  clock.Step(30);
  EXPECT_EQ(b.writes, 0);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(Callbacks, KillTargetFromACallbackReachesTweensAlreadyRunning) {
  // Only the address matters: it is the tag by which KillTarget finds the tween.
  int cell = 0;
  Linear(b, 1, 1).SetTarget(&cell);
  Linear(a, 1, 0.05f).OnComplete([&] { mgr.KillTarget(&cell); });
  clock.Step(6);
  const int writes = b.writes;
  clock.Step(5);
  EXPECT_EQ(b.writes, writes);
}

// Two flips of one cell started in the same frame run together; their half-way callbacks run in
// the order the flips were started, so the later recolour stays.
TEST_F(Callbacks, SameFrameTweensReportInTheOrderTheyWereMade) {
  std::vector<int> order;
  Linear(a, 90, 0.1f).OnComplete([&] { order.push_back(1); });
  Linear(a, 90, 0.1f).OnComplete([&] { order.push_back(2); });
  clock.Step(11);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tween
