// Trials: what each answer is tagged with, how it is timed, and the figures of a game.
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/ui/text.h"
#include "game_fixture.h"
#include "gameplay/trial.h"
#include "gameplay/trial_recorder.h"

namespace tintrix::testing {
namespace {

// Sets just the fields that the summary cases vary and leaves the rest of the trial at its
// defaults.
Trial Timed(bool congruent, bool correct, double ms) {
  Trial t;
  t.congruent = congruent;
  t.correct = correct;
  t.reactionMs = ms;
  return t;
}

// The summary is fed with hand-made trials, so its rules can be checked apart from a running game.
// The mean needs one correct answer, the interference three on each side.
TEST(TrialFigures, InterferenceNeedsThreeCorrectAnswersOnEachSide) {
  struct Case {
    const char* name;
    std::vector<Trial> trials;
    std::optional<double> mean;
    std::optional<double> interference;
  };
  // A timed-out trial carries no reaction time, so code that reads the time must first check that
  // there is one.
  const Trial timedOut = [] {
    Trial t;
    t.timedOut = true;
    return t;
  }();
  // Interference is the incongruent mean minus the congruent one. With three each, that is 700 -
  // 500 = 200, and the mean of all six is 3600 / 6 = 600. With two congruent answers the mean
  // still exists, 2700 / 5 = 540, but the difference does not. In the last case the 9000 and the
  // 10 are left out because those answers were wrong, which gives 450 - 400 = 50.
  const std::vector<Case> cases = {
      {"nothing answered", {}, std::nullopt, std::nullopt},
      {"two congruent only",
       {Timed(true, true, 400), Timed(true, true, 500), Timed(false, true, 600),
        Timed(false, true, 600), Timed(false, true, 600)},
       540,
       std::nullopt},
      {"three each",
       {Timed(true, true, 400), Timed(true, true, 500), Timed(true, true, 600),
        Timed(false, true, 700), Timed(false, true, 650), Timed(false, true, 750)},
       600,
       200},
      {"wrong and timed-out answers count for nothing",
       {Timed(true, true, 400), Timed(true, true, 400), Timed(true, true, 400),
        Timed(true, false, 9000), timedOut, Timed(false, true, 450), Timed(false, true, 450),
        Timed(false, true, 450), Timed(false, false, 10)},
       425,
       50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReactionFigures f = Summarize(c.trials);
    EXPECT_EQ(f.meanCorrectMs, c.mean);
    EXPECT_EQ(f.interferenceMs, c.interference);
  }
  // A missing figure is shown as a fixed placeholder, not as zero. Milliseconds are rounded to the
  // nearest whole number, so -12.6 becomes -13, and the flag asks for a plus sign on positive
  // values.
  EXPECT_EQ(FormatMs(std::nullopt), "\xE2\x80\x94");
  EXPECT_EQ(FormatMs(85.4, true), "+85 ms");
  EXPECT_EQ(FormatMs(-12.6, true), "-13 ms");
  EXPECT_EQ(FormatHundredths(75.434), "75.43 s");
}

class TrialsTest : public GameTest {
 protected:
  GameModeSO& Asset(GameMode m) { return *gp().gameModeSettings[static_cast<std::size_t>(m)]; }
  TrialRecorder& recorder() { return *gp().recorder; }
  // Works out from the question on display whether word and ink agree: it looks up the colour
  // whose name is the word shown and compares its id with the ink's. This is done apart from the
  // recorder, so the tags it writes have something to be checked against.
  bool Congruent() {
    for (const ColorProperty& p : gp().colorProperties) {
      if (p.colorName == gp().colorText) return p.colorId == gp().ColorId;
    }
    return false;
  }
  // Waits until the engine has drawn the next question (the verdict comes after the press).
  void UntilNextQuestion(int asked) {
    // The count must be read before the press and passed in, or the change could be missed. The
    // limit of 500 frames, 5 s at 10 ms each, keeps a stuck game from hanging the test.
    for (int i = 0; i < 500 && gp().questionsAttempted == asked; ++i)
      Frames(1);
  }
};

TEST_F(TrialsTest, ScriptedPressTimesGiveTheInterferenceToTheMillisecond) {
  GameModeSO& so = Asset(GameMode::Speed);
  // Shuffling and difficulty are switched off so that the questions keep one form throughout, with
  // the three colours that each trial is checked for below.
  so.QuestionCount = 24;
  so.enableShuffling = false;
  so.enableDifficulty = false;
  Start(GameMode::Speed);
  std::vector<int> congruentMs, incongruentMs;
  for (int q = 0; q < 24; ++q) {
    // Each question is answered a known time after it appeared: slower when the word lies.
    const bool congruent = Congruent();
    // The last term spreads the times: question 7 gets 320 ms if congruent and 540 ms if not. All
    // values are multiples of 10 because a frame lasts 10 ms, so each time is a whole number of
    // frames.
    const int ms = (congruent ? 300 : 520) + 10 * (q % 5);
    (congruent ? congruentMs : incongruentMs).push_back(ms);
    const int asked = gp().questionsAttempted;
    const int sinceShown = q == 0 ? 250 : 0;  // Start waits for the opening flip
    // For the first question 250 ms have already passed, so a target of 520 ms leaves 27 frames to
    // wait. Later questions are caught on the frame they appear.
    Frames((ms - sinceShown) / 10);
    Tap(CellFor(true).gameObject());
    // No question follows the last one, so waiting for it would only use up the limit.
    if (q + 1 < 24) UntilNextQuestion(asked);
  }
  Seconds(0.3);
  // Below three answers on either side the game would give no interference at all, so the draw of
  // questions is checked before the figure is.
  ASSERT_GE(congruentMs.size(), 3u);
  ASSERT_GE(incongruentMs.size(), 3u);
  auto mean = [](const std::vector<int>& v) {
    double s = 0;
    for (int x : v)
      s += x;
    return s / static_cast<double>(v.size());
  };
  ASSERT_TRUE(recorder().hasLastGame());
  const GameRecord& game = recorder().lastGame();
  ASSERT_EQ(game.trials.size(), 24u);
  for (std::size_t i = 0; i < game.trials.size(); ++i) {
    SCOPED_TRACE(i);
    const Trial& t = game.trials[i];
    EXPECT_TRUE(t.correct);
    EXPECT_FALSE(t.timedOut);
    EXPECT_EQ(t.mode, GameMode::Speed);
    EXPECT_EQ(t.colorCount, 3);
    EXPECT_EQ(t.congruent, t.wordId == t.inkId);
    // The right answer depends on the instruction: the ink when the colour is asked for, otherwise
    // the word. As each press here was correct, the id given must be that one.
    EXPECT_EQ(t.answerId, t.instruction == QuestionType::Color ? t.inkId : t.wordId);
    ASSERT_TRUE(t.reactionMs.has_value());
  }
  const double expected = mean(incongruentMs) - mean(congruentMs);
  ASSERT_TRUE(game.figures.interferenceMs.has_value());
  EXPECT_EQ(std::llround(*game.figures.interferenceMs), std::llround(expected));
  EXPECT_NEAR(*game.figures.interferenceMs, expected, 1e-6);
  std::vector<int> all = congruentMs;
  all.insert(all.end(), incongruentMs.begin(), incongruentMs.end());
  EXPECT_NEAR(*game.figures.meanCorrectMs, mean(all), 1e-6);

  // The end panel says the same, and Speed its exact time beside the whole seconds.
  const nlohmann::ordered_json panel = [&] {
    nlohmann::ordered_json j;
    hub().endPanel->Inspect(j);
    return j;
  }();
  EXPECT_EQ(panel["Measured"]["Interference effect"], FormatMs(expected, true));
  EXPECT_EQ(panel["Measured"]["Mean reaction time"], FormatMs(mean(all)));
  ASSERT_TRUE(game.exactSeconds.has_value());
  // The score of Speed is the elapsed time cut down to whole seconds, not rounded: 12.87 s would
  // score 12.
  EXPECT_EQ(static_cast<int>(*game.exactSeconds), mode().Score);
  EXPECT_EQ(panel["Measured"]["Exact time"], FormatHundredths(*game.exactSeconds));
}

TEST_F(TrialsTest, ATimedOutQuestionHasNoReactionTimeAndAWrongTapIsTagged) {
  GameModeSO& so = Asset(GameMode::Practice);
  so.QuestionCount = 3;
  so.questionChangeInterval = 2;
  so.enableShuffling = false;
  so.enableDifficulty = false;
  Start(GameMode::Practice);  // 0.25 s since the question appeared
  Frames(25);
  // The id is read before the tap, since the wrong cell is found from the current question and
  // that will have changed by the time of the check.
  const int wrongId = CellFor(false).cellId;
  int asked = gp().questionsAttempted;
  Tap(CellFor(false).gameObject());
  UntilNextQuestion(asked);
  // The count has moved on with the new question and must be read again. Nothing is pressed this
  // time, so the wait ends when the 2 s interval runs out.
  asked = gp().questionsAttempted;
  UntilNextQuestion(asked);  // times out after 2 s
  Frames(40);
  Tap(CellFor(true).gameObject());
  Seconds(0.5);
  const GameRecord& game = recorder().lastGame();
  ASSERT_EQ(game.trials.size(), 3u);
  EXPECT_FALSE(game.trials[0].correct);
  EXPECT_EQ(game.trials[0].answerId, wrongId);
  // 0.25 s from the start plus 25 frames make 500 ms. The fallback of -1 turns a missing time into
  // a failed comparison.
  EXPECT_EQ(std::llround(game.trials[0].reactionMs.value_or(-1)), 500);
  EXPECT_TRUE(game.trials[1].timedOut);
  EXPECT_FALSE(game.trials[1].correct);
  EXPECT_FALSE(game.trials[1].reactionMs.has_value());
  EXPECT_TRUE(game.trials[2].correct);
  EXPECT_EQ(std::llround(game.trials[2].reactionMs.value_or(-1)), 400);
  // One correct answer: a mean, but no interference.
  EXPECT_EQ(game.figures.meanCorrectMs, game.trials[2].reactionMs);
  EXPECT_FALSE(game.figures.interferenceMs.has_value());
  EXPECT_FALSE(game.exactSeconds.has_value());
}

// Reaction time means nothing once the player has had a pause to think, so the answer counts as
// correct but carries no time. The effect is limited to that question: the next one is timed as
// usual, 30 frames giving 300 ms.
TEST_F(TrialsTest, AQuestionThatWasPausedIsJudgedButNotTimed) {
  GameModeSO& so = Asset(GameMode::Practice);
  so.QuestionCount = 2;
  so.enableShuffling = false;
  so.enableDifficulty = false;
  Start(GameMode::Practice);
  gp().CheckPauseState(true);
  Seconds(1);
  gp().CheckPauseState(false);
  int asked = gp().questionsAttempted;
  Tap(CellFor(true).gameObject());
  UntilNextQuestion(asked);
  Frames(30);
  Tap(CellFor(true).gameObject());
  Seconds(0.5);
  const GameRecord& game = recorder().lastGame();
  ASSERT_EQ(game.trials.size(), 2u);
  EXPECT_TRUE(game.trials[0].correct);
  EXPECT_FALSE(game.trials[0].reactionMs.has_value());
  EXPECT_EQ(std::llround(game.trials[1].reactionMs.value_or(-1)), 300);
}

TEST_F(TrialsTest, TheEndPanelCelebratesOnlyAGameThatSetsARecord) {
  Asset(GameMode::Speed).QuestionCount = 2;
  auto newBest = [this] {
    nlohmann::ordered_json j;
    hub().endPanel->Inspect(j);
    return j["newBest"].get<bool>();
  };
  struct Case {
    double waitPerQuestion;
    bool expected;
  };
  // No time yet, then a slower game, then a faster one.
  for (const Case c : {Case{1.0, true}, Case{3.0, false}, Case{0.2, true}}) {
    Start(GameMode::Speed);
    for (int q = 0; q < 2; ++q) {
      Seconds(c.waitPerQuestion);
      Answer(true);
    }
    SCOPED_TRACE(c.waitPerQuestion);
    EXPECT_EQ(newBest(), c.expected);
  }
}

}  // namespace
}  // namespace tintrix::testing
