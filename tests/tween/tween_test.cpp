// A single tween: values, loops, ending it, zero length, handles and targets.
#include <gtest/gtest.h>

#include <cmath>

#include "recorder.h"
#include "tween/tween_manager.h"

namespace tween {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using testing::Clock;
using testing::Property;

// Shared setup for the tests below. mgr has to precede clock, which is constructed from it, and
// countCompletion adds to one total however many tweens it is attached to.
class TweenTest : public ::testing::Test {
 protected:
  // A linear ease makes expected values follow directly from elapsed time: 0.03 s of a 0.1 s tween
  // from 0 to 1 gives 0.3.
  TweenHandle Linear(Property<float>& p, float end, float duration) {
    return mgr.To(p.Get(), p.Set(), end, duration).SetEase(Ease::Linear);
  }

  TweenManager mgr;
  Clock clock{mgr};
  Property<float> x;
  int completions = 0;
  std::function<void()> countCompletion = [this] { ++completions; };
};

TEST_F(TweenTest, EveryValueTypeMovesChannelByChannel) {
  Property<Vec2> v2{{0, 10}};
  Property<Vec3> v3{{1, 2, 3}};
  Property<Color> c{Color::Black()};
  mgr.To(v2.Get(), v2.Set(), Vec2{10, 0}, 0.1f).SetEase(Ease::Linear);
  mgr.To(v3.Get(), v3.Set(), Vec3{3, 4, 5}, 0.1f).SetEase(Ease::Linear);
  mgr.To(c.Get(), c.Set(), Color{1, 1, 1, 0.5f}, 0.1f).SetEase(Ease::Linear);
  // One step starts the tweens and five cover half their length. Alpha goes from 1 to 0.5 and so
  // stands at 0.75.
  clock.Step(6);
  EXPECT_NEAR(v2.value.x, 5, 1e-5f);
  EXPECT_NEAR(v2.value.y, 5, 1e-5f);
  EXPECT_NEAR(v3.value.z, 4, 1e-5f);
  EXPECT_NEAR(c.value.g, 0.5f, 1e-5f);
  EXPECT_NEAR(c.value.a, 0.75f, 1e-5f);
  clock.Step(5);
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ(v2.value, (Vec2{10, 0}));
  EXPECT_EQ(v3.value, (Vec3{3, 4, 5}));
  EXPECT_EQ(c.value, (Color{1, 1, 1, 0.5f}));
}

TEST_F(TweenTest, EndValueIsWrittenExactlyWhateverTheEase) {
  for (Ease ease : {Ease::InBack, Ease::OutElastic, Ease::InOutBounce, Ease::OutQuad}) {
    // In float, 0.7 + (0.1 - 0.7) * 1 is not 0.1.
    Property<float> p{0.7f};
    mgr.To(p.Get(), p.Set(), 0.1f, 0.1f).SetEase(ease);
    // Eleven steps finish the tween before p goes out of scope, so the manager has no reason to
    // write to it afterwards.
    clock.Step(11);
    EXPECT_EQ(p.value, 0.1f) << static_cast<int>(ease);
  }
}

TEST_F(TweenTest, OvershootingEaseGoesPastTheEnd) {
  mgr.To(x.Get(), x.Set(), 1, 0.1f).SetEase(Ease::OutBack);
  clock.Step(6);
  // At half time OutBack gives 1 - 2.70158 x 0.125 + 1.70158 x 0.25 = 1.0876975, so progress must
  // not be clamped to 1.
  EXPECT_NEAR(x.value, 1.0876975f, 1e-5f);
}

TEST_F(TweenTest, SnappingWritesWholeNumbers) {
  Property<Vec2> p;
  mgr.To(p.Get(), p.Set(), Vec2{10, -10}, 0.1f).SetEase(Ease::Linear).SetSnapping();
  clock.Step(5);  // 0.04 of the way: 4 and -4
  EXPECT_EQ(p.value, (Vec2{4, -4}));
  clock.Step();
  EXPECT_EQ(p.value, (Vec2{5, -5}));
}

TEST_F(TweenTest, ShortestAnglesTurnTheShortWayRound) {
  Property<Vec3> angles{{350, 10, 0}};
  // From 350 to 10 the short way is +20 and from 10 to 350 it is -20, so the tween ends at 370 and
  // -10. Results are not wrapped back into 0 to 360, and the end written may differ from the one
  // passed in by a full turn.
  mgr.To(angles.Get(), angles.Set(), Vec3{10, 350, 90}, 0.1f)
      .SetEase(Ease::Linear)
      .SetShortestAngles();
  clock.Step(6);
  EXPECT_NEAR(angles.value.x, 360, 1e-3f);
  EXPECT_NEAR(angles.value.y, 0, 1e-3f);
  EXPECT_NEAR(angles.value.z, 45, 1e-3f);
  clock.Step(5);
  EXPECT_NEAR(angles.value.x, 370, 1e-3f);
  EXPECT_NEAR(angles.value.y, -10, 1e-3f);
}

TEST_F(TweenTest, RestartLoopsBeginAgainFromTheStoredStartAndCarryLeftoverTime) {
  auto tween = Linear(x, 1, 0.1f).SetLoops(3).OnComplete(countCompletion);
  mgr.Update(0.01f);
  mgr.Update(0.05f);
  EXPECT_NEAR(x.value, 0.5f, 1e-5f);
  x.value = 7;  // someone else writes; the next cycle still starts from 0
  // Total time is now 0.15 s: one finished cycle and 0.05 s of the second, counted from the stored
  // 0 and not from 7.
  mgr.Update(0.1f);
  EXPECT_NEAR(x.value, 0.5f, 1e-5f);
  EXPECT_EQ(tween.CompletedLoops(), 1);
  EXPECT_NEAR(tween.Elapsed(), 0.15, 1e-6);
  // Passing false leaves finished cycles out and gives the time within the current one.
  EXPECT_NEAR(tween.Elapsed(false), 0.05, 1e-6);
  EXPECT_NEAR(tween.Duration(), 0.3, 1e-6);
  // This overshoots the total of 0.3 s by 0.05 s; the value still stops at the end, and completion
  // is reported once for all three cycles.
  mgr.Update(0.2f);
  EXPECT_EQ(x.value, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, YoyoLoopsPlayEveryOtherCycleBackwards) {
  Linear(x, 1, 0.1f).SetLoops(2, LoopType::Yoyo).OnComplete(countCompletion);
  mgr.Update(0.01f);
  mgr.Update(0.07f);
  EXPECT_NEAR(x.value, 0.7f, 1e-5f);
  mgr.Update(0.06f);  // 0.03 past the turn
  EXPECT_NEAR(x.value, 0.7f, 1e-5f);
  mgr.Update(0.07f);
  EXPECT_EQ(x.value, 0);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, YoyoBackwardsRunsTheEaseCurveInReverse) {
  mgr.To(x.Get(), x.Set(), 1, 0.1f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  mgr.Update(0.01f);
  // At 0.13 s the second cycle stands at position 0.07 of the curve, and 0.7 squared is 0.49.
  // Easing the way back as a fresh InQuad would give 1 - 0.09 = 0.91.
  mgr.Update(0.13f);  // 0.07 of the way back from the end: InQuad at 0.07 / 0.1
  EXPECT_NEAR(x.value, 0.49f, 1e-5f);
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteAndCompleteDoesNothing) {
  auto tween = Linear(x, 1, 0.1f).SetLoops(-1).OnComplete(countCompletion);
  // One step starts the tween and 1000 steps make 10 s, which is 100 cycles of 0.1 s.
  clock.Step(1001);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_EQ(tween.CompletedLoops(), 100);
  EXPECT_TRUE(std::isinf(tween.Duration()));
  tween.Complete();
  EXPECT_TRUE(tween.IsActive());
  // An endless tween has no end to jump to, so even a kill with completion only stops it and
  // OnComplete stays silent.
  tween.Kill(true);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, AHugeFrameOfAnEndlessLoopLandsWhereTimeSaysSo) {
  Linear(x, 1, 0.1f).SetLoops(-1, LoopType::Yoyo);
  mgr.Update(0.01f);
  // 1000 s is 10000 cycles of 0.1 s, so the yoyo is on a forward cycle; an odd count would give
  // 0.7. The tolerance is wide because a float near 1000 can be off by about 0.00003 s, which is
  // 0.0003 of a cycle.
  mgr.Update(1000.03f);  // an even cycle count, then 0.03 in
  EXPECT_NEAR(x.value, 0.3f, 2e-3f);
}

TEST_F(TweenTest, KillStopsWritingWithoutCompleting) {
  auto tween = Linear(x, 1, 0.1f).OnComplete(countCompletion);
  clock.Step(4);
  tween.Kill();
  const float held = x.value;
  clock.Step(20);
  EXPECT_EQ(x.value, held);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndReportsIt) {
  auto tween = Linear(x, 1, 0.1f).OnComplete(countCompletion);
  clock.Step(4);
  // The end value and the callback both arrive within this call, before any further update.
  tween.Kill(true);
  EXPECT_EQ(x.value, 1);
  EXPECT_EQ(completions, 1);
  clock.Step(20);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, CompleteBeforeTheFirstUpdateReadsTheStartThenEnds) {
  Property<float> p{2};
  bool started = false;
  auto tween = mgr.To(p.Get(), p.Set(), 5, 0.1f)
                   .SetLoops(2, LoopType::Yoyo)
                   .OnStart([&] { started = true; })
                   .OnComplete(countCompletion);
  // Startup is caught up first, so the start of 2 is read and OnStart runs before the end is
  // worked out. A single cycle would end at 5.
  tween.Complete();
  EXPECT_TRUE(started);
  EXPECT_EQ(p.value, 2) << "two yoyo cycles end where they began";
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KilledTweenBeforeItsFirstUpdateNeverTouchesItsValue) {
  Linear(x, 1, 0.1f).Kill();
  clock.Step(20);
  EXPECT_EQ(x.writes, 0);
}

// Takes the parameter through WithParamInterface because TestWithParam would bring in a second
// Test base beside the one from TweenTest.
class ZeroLength : public TweenTest, public ::testing::WithParamInterface<float> {};

TEST_P(ZeroLength, JumpsToTheEndWithinTheCallThatMakesIt) {
  Property<float> p{3};
  auto tween = mgr.To(p.Get(), p.Set(), 8, GetParam());
  EXPECT_EQ(p.value, 8);
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(mgr.CountActive(), 0);
  // The tween finished inside To, before a callback could be attached, so OnComplete has to call a
  // late callback at once.
  tween.OnComplete(countCompletion);
  EXPECT_EQ(completions, 1) << "OnComplete attached afterwards still hears of the completion";
  clock.Step(5);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(p.writes, 1);
}

// A negative length counts as zero.
INSTANTIATE_TEST_SUITE_P(ZeroOrLess, ZeroLength, ::testing::Values(0.0f, -1.0f));

TEST_F(TweenTest, ZeroLengthHandleGoesStaleAfterTheNextUpdate) {
  auto tween = mgr.To(x.Get(), x.Set(), 1, 0);
  clock.Step();
  // After an update the handle no longer reaches the finished tween: a late callback is dropped
  // and IsComplete turns false, so both must be used before then.
  tween.OnComplete(countCompletion);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(tween.IsComplete());
}

TEST_F(TweenTest, ZeroLengthShakeStaysAtItsStart) {
  Property<Vec3> p{{1, 2, 3}};
  auto tween = mgr.ShakeVec3(p.Get(), p.Set(), 0, 5);
  EXPECT_EQ(p.value, (Vec3{1, 2, 3}));
  EXPECT_TRUE(tween.IsComplete());
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
  auto old = Linear(x, 1, 0.1f);
  old.Kill();
  clock.Step();  // frees the slot
  Property<float> y;
  auto fresh = Linear(y, 1, 0.1f).OnComplete(countCompletion);
  old.Kill();
  old.Pause();
  // Had any of these calls reached the new tween, the checks below would notice: five loops would
  // keep it running past eleven steps, and the replaced callback would fail the test.
  old.SetLoops(5).SetEase(Ease::InBack).OnComplete([] { FAIL() << "stale handle reached"; });
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  clock.Step(11);
  EXPECT_EQ(y.value, 1);
  EXPECT_EQ(completions, 1);
}

// Calls on handles that refer to nothing are ignored but still return a handle, so chains keep
// working and queries give false or 0.
TEST_F(TweenTest, DefaultHandleIsInert) {
  TweenHandle none;
  SequenceHandle noSequence;
  none.Kill(true);
  none.SetEase(Ease::InBack).OnComplete([] {});
  noSequence.Append(none).AppendInterval(1).Complete();
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(noSequence.IsPlaying());
  EXPECT_EQ(none.Duration(), 0);
}

TEST_F(TweenTest, LoopsAndDelayAreFixedOnceTheTweenRuns) {
  auto tween = Linear(x, 1, 0.1f);
  clock.Step();
  // The tween started in the step before, so both settings are ignored and it still ends after ten
  // more steps.
  tween.SetLoops(3).SetDelay(1);
  clock.Step(10);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(x.value, 1);
}

class Targets : public TweenTest {
 protected:
  // Only the addresses of the two cells matter, as identities to group tweens by; their values are
  // not used.
  int cellA = 0;
  int cellB = 0;
  Property<float> a1, a2, b;
};

TEST_F(Targets, KillTargetKillsOnlyThatTargetsTweens) {
  Linear(a1, 1, 1).SetTarget(&cellA);
  Linear(a2, 1, 1).SetTarget(&cellA);
  Linear(b, 1, 1).SetTarget(&cellB);
  clock.Step(3);
  EXPECT_TRUE(mgr.IsTweening(&cellA));
  EXPECT_EQ(mgr.KillTarget(&cellA), 2);
  const int a1Writes = a1.writes;
  clock.Step(3);
  EXPECT_EQ(a1.writes, a1Writes);
  EXPECT_FALSE(mgr.IsTweening(&cellA));
  EXPECT_TRUE(mgr.IsTweening(&cellB));
  EXPECT_EQ(mgr.CountActive(), 1);
  // A null target matches no tween, so the one on cellB stays alive.
  EXPECT_EQ(mgr.KillTarget(nullptr), 0);
}

TEST_F(Targets, KillTargetWithCompleteLeavesEndValues) {
  Linear(a1, 1, 1).SetTarget(&cellA).OnComplete(countCompletion);
  Linear(a2, 2, 1).SetTarget(&cellA).SetLoops(-1);
  clock.Step(3);
  mgr.KillTarget(&cellA, true);
  EXPECT_EQ(a1.value, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(mgr.CountActive(), 0) << "the endless one is killed without an end";
}

TEST_F(Targets, KillTargetTakesDownASequenceHoldingATweenOnIt) {
  // The sequence's other parts and callbacks belong to the same object and must not outlive it.
  auto seq = mgr.Sequence();
  seq.Append(Linear(a1, 1, 0.1f).SetTarget(&cellA)).Append(Linear(b, 1, 0.1f));
  seq.OnComplete(countCompletion);
  clock.Step(3);
  EXPECT_TRUE(mgr.IsTweening(&cellA));
  // The sequence and the tween inside it count as one. The thirty steps that follow would have
  // carried it into the part that writes b.
  EXPECT_EQ(mgr.KillTarget(&cellA), 1);
  clock.Step(30);
  EXPECT_EQ(b.writes, 0);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(Targets, KillAllEndsEverything) {
  Linear(a1, 1, 1);
  mgr.Sequence().Append(Linear(a2, 1, 1));
  // A sequence counts once and the tween it holds is not counted separately, so there are two
  // here.
  EXPECT_EQ(mgr.CountActive(), 2);
  EXPECT_EQ(mgr.KillAll(), 2);
  EXPECT_EQ(mgr.CountActive(), 0);
  clock.Step(3);
  EXPECT_EQ(a1.writes + a2.writes, 0);
}

}  // namespace
}  // namespace tween
