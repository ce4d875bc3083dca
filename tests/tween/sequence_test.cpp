// Sequences: placement, callbacks and their order, loops, nesting and ending them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "recorder.h"
#include "tween/tween_manager.h"

namespace tween {
namespace {

using testing::Clock;
using testing::EventLog;
using testing::Property;
using Events = std::vector<std::pair<std::string, int>>;

// The log stamps each event with the clock's update number, so the expected lists check both order
// and time. Only clock.Step advances that number; events from a direct mgr.Update or from outside
// an update carry the last one, 0 at first.
class SequenceTest : public ::testing::Test {
 protected:
  // Linear easing makes the value proportional to time, so the values expected midway can be
  // worked out by hand.
  TweenHandle Linear(Property<float>& p, float end, float duration) {
    return mgr.To(p.Get(), p.Set(), end, duration).SetEase(Ease::Linear);
  }

  TweenManager mgr;
  Clock clock{mgr};
  EventLog log{clock};
  Property<float> a, b, c;
};

// Updates are 0.01 s; the sequence is made before update 1, so time t is reached in update
// 1 + 100 t.
TEST_F(SequenceTest, AppendJoinAndInsertPlaceItemsOnTheTimeline) {
  auto seq = mgr.Sequence();
  // Join starts with the item appended last, Insert at an absolute time: a runs from 0 to 0.2, b
  // from 0.2 to 0.3, c from 0.2, and d from 0.05. Neither c nor d reaches past 0.3, so the length
  // stays there.
  seq.Append(Linear(a, 1, 0.2f).OnStart(log.Note("a")))
      .Append(Linear(b, 1, 0.1f).OnStart(log.Note("b")))
      .Join(Linear(c, 1, 0.05f).OnStart(log.Note("c")))
      .Insert(0.05f, Linear(c, 2, 0.1f).OnStart(log.Note("d")));
  EXPECT_NEAR(seq.Duration(), 0.3, 1e-6);
  clock.Step(31);
  EXPECT_EQ(log.events(), (Events{{"a", 1}, {"d", 6}, {"b", 21}, {"c", 21}}));
}

TEST_F(SequenceTest, LaterItemReadsItsStartWhenThePlayheadReachesIt) {
  auto seq = mgr.Sequence();
  seq.Append(Linear(a, 1, 0.1f)).Append(Linear(b, 1, 0.1f));
  clock.Step(6);
  // In update 6 the playhead is at 0.05. The second tween reads its start at 0.1, finds 0.5, and
  // halfway to 1 stands at 0.75; a start read while building would give 0.5 there.
  b.value = 0.5f;  // before the playhead reaches the second tween
  clock.Step(5);
  EXPECT_EQ(b.value, 0.5f);
  clock.Step(5);
  EXPECT_NEAR(b.value, 0.75f, 1e-5f);
}

// At 0.15 the second tween is halfway from 1, where the first ended, to 3. Starting from the 0
// seen while building, it would show 1.5.
TEST_F(SequenceTest, TwoTweensOfOneValueChainThroughTheFirstsEnd) {
  auto seq = mgr.Sequence();
  seq.Append(Linear(a, 1, 0.1f)).Append(Linear(a, 3, 0.1f));
  clock.Step(16);
  EXPECT_NEAR(a.value, 2, 1e-5f);
}

TEST_F(SequenceTest, IntervalsMakeGapsAndPrependShiftsEverything) {
  auto seq = mgr.Sequence();
  // Before the prepend a starts at 0 and b at 0.15; the shift moves them to 0.1 and 0.25, so they
  // start in updates 11 and 26.
  seq.Append(Linear(a, 1, 0.1f).OnStart(log.Note("a")))
      .AppendInterval(0.05f)
      .Append(Linear(b, 1, 0.1f).OnStart(log.Note("b")))
      .PrependInterval(0.1f)
      .Join(Linear(c, 1, 0.05f).OnStart(log.Note("c")));  // joins at 0, the prepended gap
  EXPECT_NEAR(seq.Duration(), 0.35, 1e-6);
  clock.Step(40);
  EXPECT_EQ(log.events(), (Events{{"c", 1}, {"a", 11}, {"b", 26}}));
}

TEST_F(SequenceTest, ItemDelayBecomesAGapBeforeIt) {
  auto seq = mgr.Sequence();
  // The delay counts towards the length: 0.1 + 0.05 + 0.1. The second tween therefore starts at
  // 0.15, in update 16.
  seq.Append(Linear(a, 1, 0.1f)).Append(Linear(b, 1, 0.1f).SetDelay(0.05f).OnStart(log.Note("b")));
  EXPECT_NEAR(seq.Duration(), 0.25, 1e-6);
  clock.Step(30);
  EXPECT_EQ(log.events(), (Events{{"b", 16}}));
}

TEST_F(SequenceTest, CallbacksAndCompletionsFireInTimelineOrder) {
  auto seq = mgr.Sequence();
  // InsertCallback leaves the end of the timeline alone, so the callback appended after it still
  // lands at 0.15. At equal times the sequence's own OnStart comes before its items, a finished
  // tween before the callback appended behind it, and the sequence's OnComplete last.
  seq.AppendCallback(log.Note("at 0"))
      .Append(Linear(a, 1, 0.1f).OnStart(log.Note("a start")).OnComplete(log.Note("a done")))
      .AppendCallback(log.Note("at 0.1"))
      .AppendInterval(0.05f)
      .InsertCallback(0.12f, log.Note("at 0.12"))
      .AppendCallback(log.Note("at 0.15"))
      .OnStart(log.Note("seq start"))
      .OnComplete(log.Note("seq done"));
  clock.Step(30);
  EXPECT_EQ(log.events(), (Events{{"seq start", 1},
                                  {"at 0", 1},
                                  {"a start", 1},
                                  {"a done", 11},
                                  {"at 0.1", 11},
                                  {"at 0.12", 13},
                                  {"at 0.15", 16},
                                  {"seq done", 16}}));
}

TEST_F(SequenceTest, CallbacksAtTheSameTimeRunInTheOrderAdded) {
  auto seq = mgr.Sequence();
  // Sorting by time has to be stable: "early" overtakes although it was added second, while the
  // two at 0.05 keep their order.
  seq.InsertCallback(0.05f, log.Note("first"))
      .InsertCallback(0.02f, log.Note("early"))
      .InsertCallback(0.05f, log.Note("second"));
  clock.Step(10);
  EXPECT_EQ(log.events(), (Events{{"early", 3}, {"first", 6}, {"second", 6}}));
}

TEST_F(SequenceTest, ABigFrameRunsEveryItemItPassesInOrder) {
  auto seq = mgr.Sequence();
  seq.Append(Linear(a, 1, 0.1f).OnComplete(log.Note("a")))
      .AppendCallback(log.Note("cb"))
      .Append(Linear(b, 1, 0.1f).OnStart(log.Note("b start")).OnComplete(log.Note("b")));
  // The manager is stepped directly, so the clock still says 0 and only the order is tested. The
  // first update puts the playhead at 0; the second jumps past the whole 0.2 s, and every item in
  // between must still run.
  mgr.Update(0.01f);
  mgr.Update(1);
  EXPECT_EQ(log.events(), (Events{{"a", 0}, {"cb", 0}, {"b start", 0}, {"b", 0}}));
  EXPECT_EQ(a.value, 1);
  EXPECT_EQ(b.value, 1);
  EXPECT_TRUE(seq.IsComplete());
}

TEST_F(SequenceTest, NestedSequencePlaysAtItsPlace) {
  auto inner = mgr.Sequence();
  // Times inside the inner sequence count from its place at 0.1, so its closing callback falls at
  // 0.2, together with the outer end, and runs before the outer OnComplete.
  inner.Append(Linear(b, 1, 0.1f).OnStart(log.Note("b"))).AppendCallback(log.Note("inner end"));
  auto outer = mgr.Sequence();
  outer.Append(Linear(a, 1, 0.1f)).Append(inner).OnComplete(log.Note("outer done"));
  EXPECT_NEAR(outer.Duration(), 0.2, 1e-6);
  clock.Step(30);
  EXPECT_EQ(log.events(), (Events{{"b", 11}, {"inner end", 21}, {"outer done", 21}}));
  // The nested sequence and the items must be released with the outer one.
  EXPECT_EQ(mgr.CountActive(), 0);
}

TEST_F(SequenceTest, RestartLoopRewindsItemsToTheirStoredStarts) {
  a.value = 0;
  auto seq = mgr.Sequence();
  // One cycle lasts 0.2. Both tweens of a keep their first starts, 0 and 1, so the second cycle
  // repeats the first instead of starting from the 2 it ended on.
  seq.Append(Linear(a, 1, 0.1f))
      .Append(Linear(a, 2, 0.1f))
      .Join(Linear(b, 1, 0.1f))
      .AppendCallback(log.Note("end of cycle"))
      .SetLoops(2)
      .OnComplete(log.Note("done"));
  clock.Step(26);  // 0.25: second cycle, 0.05 into the first tween
  EXPECT_NEAR(a.value, 0.5f, 1e-5f);
  EXPECT_EQ(b.value, 0) << "items not reached yet in this cycle are back at their starts too";
  // Now at 0.35, which is 0.15 into the second cycle: halfway from 1 to 2.
  clock.Step(10);
  EXPECT_NEAR(a.value, 1.5f, 1e-5f) << "the second tween keeps the start it read in cycle one";
  clock.Step(10);
  EXPECT_EQ(a.value, 2);
  EXPECT_EQ(log.events(), (Events{{"end of cycle", 21}, {"end of cycle", 41}, {"done", 41}}));
}

TEST_F(SequenceTest, NestedOnCompleteFiresOnEveryLoopOfTheSequence) {
  auto seq = mgr.Sequence();
  seq.Append(Linear(a, 1, 0.1f).OnComplete(log.Note("a"))).SetLoops(3);
  clock.Step(40);
  EXPECT_EQ(log.events(), (Events{{"a", 11}, {"a", 21}, {"a", 31}}));
}

TEST_F(SequenceTest, YoyoLoopPlaysTheTimelineBackwards) {
  auto seq = mgr.Sequence();
  // The way out takes 0.2 and the way back another 0.2, so elapsed time t in the second loop
  // stands for 0.4 - t on the timeline. The callback at 0.15 is passed at 0.15 and again at 0.25,
  // in updates 16 and 26.
  seq.Append(Linear(a, 1, 0.1f))
      .Append(Linear(b, 1, 0.1f))
      .InsertCallback(0.15f, log.Note("cb"))
      .SetLoops(2, LoopType::Yoyo);
  clock.Step(26);  // 0.25: going back, 0.15 on the timeline
  EXPECT_NEAR(b.value, 0.5f, 1e-5f);
  EXPECT_EQ(a.value, 1);
  clock.Step(10);  // 0.05 on the timeline
  EXPECT_EQ(b.value, 0);
  EXPECT_NEAR(a.value, 0.5f, 1e-5f);
  clock.Step(5);
  EXPECT_EQ(a.value, 0);
  EXPECT_TRUE(seq.IsComplete());
  EXPECT_EQ(log.events(), (Events{{"cb", 16}, {"cb", 26}}));
}

TEST_F(SequenceTest, YoyoCallbacksFireOncePerPassNotTwiceAtTheTurn) {
  auto inner = mgr.Sequence();
  inner.AppendCallback(log.Note("inner start")).Append(Linear(a, 1, 0.1f));
  auto outer = mgr.Sequence();
  // Both callbacks sit on a turning point: the playhead reaches "outer end" in update 11 and
  // "inner start" in update 21, then leaves each again. Only the arrival counts; firing on
  // departure as well would double the entries.
  outer.Append(inner).AppendCallback(log.Note("outer end")).SetLoops(3, LoopType::Yoyo);
  clock.Step(35);
  EXPECT_EQ(
      log.events(),
      (Events{{"inner start", 1}, {"outer end", 11}, {"inner start", 21}, {"outer end", 31}}));
}

TEST_F(SequenceTest, EndlessLoopInsideASequenceBecomesOnePass) {
  auto seq = mgr.Sequence();
  // An endless item would leave the sequence without an end and OnComplete without a time to run,
  // so it counts as a single pass of 0.1.
  seq.Append(Linear(a, 1, 0.1f).SetLoops(-1)).OnComplete(log.Note("done"));
  EXPECT_NEAR(seq.Duration(), 0.1, 1e-6);
  clock.Step(12);
  EXPECT_EQ(log.events(), (Events{{"done", 11}}));
}

TEST_F(SequenceTest, ZeroLengthItemAppliesWhenThePlayheadPassesIt) {
  a.value = 3;
  auto seq = mgr.Sequence();
  // The playhead reaches 0.05 in update 6. After five updates it is at 0.04, so the old value 3
  // must still be there.
  seq.AppendInterval(0.05f).Append(mgr.To(a.Get(), a.Set(), 9, 0).OnComplete(log.Note("zero")));
  seq.Append(Linear(b, 1, 0.1f));
  EXPECT_EQ(a.value, 3) << "placed in a sequence, it waits for its time";
  clock.Step(5);
  EXPECT_EQ(a.value, 3);
  clock.Step();
  EXPECT_EQ(a.value, 9);
  clock.Step(20);
  // Attached before it was placed, OnComplete already ran when the tween was made.
  EXPECT_EQ(log.events(), (Events{{"zero", 0}}));
}

TEST_F(SequenceTest, ZeroLengthItemAtTheStartAppliesInTheFirstUpdate) {
  auto seq = mgr.Sequence();
  auto zero = mgr.To(a.Get(), a.Set(), 4, 0);
  seq.Append(zero).Append(Linear(a, 8, 0.1f));
  // Attached after placing, so it waits for the playhead and is logged in update 1.
  zero.OnComplete(log.Note("zero"));
  EXPECT_EQ(a.value, 0);
  clock.Step();
  EXPECT_EQ(a.value, 4);
  // The following tween must start from the 4 just applied: halfway to 8 is 6.
  clock.Step(5);
  EXPECT_NEAR(a.value, 6, 1e-5f);
  EXPECT_EQ(log.events(), (Events{{"zero", 1}}));
}

TEST_F(SequenceTest, ZeroLengthSequenceCompletesInItsFirstUpdate) {
  auto seq = mgr.Sequence();
  seq.AppendCallback(log.Note("cb")).OnComplete(log.Note("done"));
  // A sequence without any items also waits for an update before it completes; it does not finish
  // while being built.
  mgr.Sequence().OnComplete(log.Note("empty done"));
  clock.Step(2);
  EXPECT_EQ(log.events(), (Events{{"cb", 1}, {"done", 1}, {"empty done", 1}}));
}

TEST_F(SequenceTest, KillStopsEveryItem) {
  auto seq = mgr.Sequence();
  seq.Append(Linear(a, 1, 0.1f)).Append(Linear(b, 1, 0.1f)).OnComplete(log.Note("done"));
  clock.Step(5);
  // After four hundredths of a second the second tween has not begun, so its write count must stay
  // at 0. A kill also leaves OnComplete unrun.
  seq.Kill();
  const int writes = a.writes;
  clock.Step(30);
  EXPECT_EQ(a.writes, writes);
  EXPECT_EQ(b.writes, 0);
  EXPECT_TRUE(log.events().empty());
}

TEST_F(SequenceTest, CompleteSetsEndValuesButSkipsTheSequencesOwnCallbacks) {
  auto seq = mgr.Sequence();
  seq.Append(Linear(a, 1, 0.1f).OnComplete(log.Note("a")))
      .AppendCallback(log.Note("cb"))
      .Append(Linear(b, 2, 0.1f))
      .OnComplete(log.Note("done"));
  clock.Step(3);
  // Jumping to the end still ends the items properly, so the OnComplete of a runs, but a callback
  // placed on the timeline is passed over. Everything happens inside this call, which is why the
  // log shows update 3, the last one run.
  seq.Complete();
  EXPECT_EQ(a.value, 1);
  EXPECT_EQ(b.value, 2);
  EXPECT_EQ(log.events(), (Events{{"a", 3}, {"done", 3}}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, CompleteWithCallbacksFiresThemToo) {
  auto seq = mgr.Sequence();
  seq.Append(Linear(a, 1, 0.1f)).AppendCallback(log.Note("cb")).Append(Linear(b, 2, 0.1f));
  // With true the timeline callback runs as well. No update has happened yet, so this also shows
  // that a sequence can be completed before it starts.
  seq.Complete(true);
  EXPECT_EQ(log.events(), (Events{{"cb", 0}}));
  EXPECT_EQ(b.value, 2);
}

TEST_F(SequenceTest, NestedTweenCannotBeControlledOnItsOwn) {
  auto child = Linear(a, 1, 0.1f).OnComplete(log.Note("child"));
  mgr.Sequence().Append(child);
  clock.Step(3);
  // The sequence owns the child's time, so these three calls must have no effect: the child stays
  // active and still ends at 0.1, in update 11.
  child.Kill();
  child.Pause();
  child.Complete();
  EXPECT_TRUE(child.IsActive());
  EXPECT_TRUE(child.IsPlaying());
  clock.Step(8);
  EXPECT_EQ(a.value, 1);
  EXPECT_EQ(log.events(), (Events{{"child", 11}}));
  EXPECT_FALSE(child.IsActive()) << "dies with its sequence";
}

TEST_F(SequenceTest, PausedSequenceHoldsItsItems) {
  auto seq = mgr.Sequence().Append(Linear(a, 1, 0.1f));
  // Three updates reach 0.02. The ten paused ones add nothing, so eight more bring the playhead to
  // exactly 0.1.
  clock.Step(3);
  seq.Pause();
  clock.Step(10);
  EXPECT_NEAR(a.value, 0.2f, 1e-5f);
  seq.Play();
  clock.Step(8);
  EXPECT_EQ(a.value, 1);
}

TEST_F(SequenceTest, ItemsCannotBeAddedOnceItRuns) {
  auto seq = mgr.Sequence().Append(Linear(a, 1, 0.1f));
  // One update is enough to close the timeline. The three additions below are refused and the
  // length stays 0.1, but the refused tween is not lost and reaches its end by itself.
  clock.Step();
  auto late = Linear(b, 1, 0.1f);
  seq.Append(late).AppendCallback(log.Note("late")).AppendInterval(1);
  EXPECT_NEAR(seq.Duration(), 0.1, 1e-6);
  EXPECT_EQ(late.IsActive(), true) << "the refused tween runs on its own";
  clock.Step(15);
  EXPECT_TRUE(log.events().empty());
  EXPECT_EQ(b.value, 1);
}

TEST_F(SequenceTest, TweenAlreadyRunningCannotBePlaced) {
  auto running = Linear(a, 1, 0.2f);
  clock.Step(2);
  // Refused as well: had the running tween been taken in, the length would be 0.1 + 0.2 = 0.3.
  auto seq = mgr.Sequence().AppendInterval(0.1f).Append(running);
  EXPECT_NEAR(seq.Duration(), 0.1, 1e-6);
}

TEST_F(SequenceTest, SequenceDelayHoldsItsStart) {
  // The delay belongs to the sequence, not to its timeline: the item sits at 0 there and still
  // starts only in update 11.
  mgr.Sequence().SetDelay(0.1f).Append(Linear(a, 1, 0.1f).OnStart(log.Note("a")));
  clock.Step(25);
  EXPECT_EQ(log.events(), (Events{{"a", 11}}));
  EXPECT_EQ(a.value, 1);
}

// The floating message's show sequence: pop in, hold, fade out; two seconds in all.
TEST_F(SequenceTest, MessageShowSequenceLivesTwoSeconds) {
  Property<float> scale, alpha;
  auto seq = mgr.Sequence();
  // The pop runs from 0 to 0.5, the hold until 1.5 and the fade until 2. The second Join goes with
  // the fade, the latest Append, so both values shrink together and OnComplete runs in update 201.
  seq.Append(mgr.To(scale.Get(), scale.Set(), 1, 0.5f).SetEase(Ease::OutBack))
      .Join(Linear(alpha, 1, 0.5f))
      .AppendInterval(1)
      .Append(Linear(alpha, 0, 0.5f))
      .Join(mgr.To(scale.Get(), scale.Set(), 0, 0.5f).SetEase(Ease::InBack))
      .OnComplete(log.Note("hidden"));
  // Update 100 is at 0.99, inside the hold, where alpha must be exactly 1.
  clock.Step(100);
  EXPECT_EQ(alpha.value, 1);
  clock.Step(110);
  EXPECT_EQ(log.events(), (Events{{"hidden", 201}}));
  EXPECT_EQ(scale.value, 0);
  EXPECT_EQ(alpha.value, 0);
}

}  // namespace
}  // namespace tween
