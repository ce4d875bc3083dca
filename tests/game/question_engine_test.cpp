/*
 * Checks how a game draws its questions: how the number of colours, the time limit and the shuffle
 * cadence change as questions are asked, and how an answer is judged. Tests edit the mode's
 * settings first, then start the game, then draw questions by calling CheckNextQuestion instead of
 * waiting for the timer. Starting a game already asks question 1, so every question number in the
 * tests includes it.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "gameplay/tuning_assets.h"
#include "shell/panel_manager.h"

namespace tintrix::testing {
namespace {

class QuestionEngineTest : public GameTest {
 protected:
  // Returns the live settings by reference. Changes belong before Start, which begins the game
  // with them.
  GameModeSO& Practice() { return *gp().gameModeSettings[0]; }
  // Draws questions until `count` have been asked in the current game.
  void AskUntil(int count) {
    // The count includes the question asked at the start, and nothing happens if it has been
    // reached already.
    while (gp().questionsAttempted < count)
      gp().CheckNextQuestion();
  }
};

// A cadence of 0 never fires, and a negative one works like its positive value: 6 of -3 fires, 4
// of -3 does not.
TEST(WholeMultiple, CadencesAsArithmeticSays) {
  struct Case {
    int count, cadence;
    bool fires;
  };
  for (const Case& c : {Case{5, 5, true}, Case{10, 5, true}, Case{7, 5, false}, Case{3, 0, false},
                        Case{1, -1, true}, Case{6, -3, true}, Case{4, -3, false}}) {
    EXPECT_EQ(IsWholeMultiple(c.count, c.cadence), c.fires) << c.count << " of " << c.cadence;
  }
}

// Of the counts listed, only 4 and 8 get a constraint of their own, 2 and 4. The others give 3,
// including 0 and 5, which are not regular colour counts.
TEST(GridConstraint, ColourCountToConstraint) {
  for (auto [colors, constraint] :
       {std::pair{3, 3}, {4, 2}, {6, 3}, {8, 4}, {5, 3}, {0, 3}, {10, 3}}) {
    EXPECT_EQ(GameplayManager::GetGridConstraint(colors), constraint) << colors;
  }
}

TEST_F(QuestionEngineTest, StartShowsTheGameCanvasAndTheFirstQuestionBeforeGameStart) {
  std::vector<GameState> seen;
  engine::Subscription listener = GameplayManager::OnGameStateChanged.Add([&](GameState s) {
    seen.push_back(s);
    EXPECT_EQ(gp().questionsAttempted, 1);  // the question is drawn before the state changes
  });
  hub().SetGameplayMode(0);
  // Ends the listening before the checks, so later state changes no longer reach the lambda and
  // its captured list.
  listener.Reset();
  EXPECT_EQ(seen, (std::vector<GameState>{GameState::GameStart}));
  EXPECT_EQ(gp().activeColors, 3);
  EXPECT_EQ(PanelManager::Instance->selectedPanel(), PanelTypes::Game);
  EXPECT_TRUE(engine_.world().FindByPath("GameCanvas")->activeSelf());
  EXPECT_FALSE(engine_.world().FindByPath("MenuCanvas")->activeSelf());
  int shown = 0;
  for (ColorCell* c : gp().allCells)
    shown += c->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 3);
  // All ten cells exist from the start; a game only switches on as many as it needs.
  EXPECT_EQ(gp().allCells.size(), 10u);
}

TEST_F(QuestionEngineTest, StartingGamesCreatesNoObjects) {
  Start(GameMode::Practice);
  // Counted after the first game has started. From then on, switching modes and asking thirty
  // questions in each must reuse existing objects.
  const std::size_t objects = engine_.world().objectCount();
  for (int m : {1, 2, 0}) {
    hub().SetGameplayMode(m);
    Seconds(0.3);
    AskUntil(30);
  }
  EXPECT_EQ(engine_.world().objectCount(), objects);
}

// With a step on every question, question 1 is itself a step, so the game opens with 4 colours and
// never shows the configured 3.
TEST_F(QuestionEngineTest, DifficultyEveryQuestionStartsThreeColoursAtFour) {
  Practice().difficultyIncrement = 1;
  Start(GameMode::Practice);
  EXPECT_EQ(gp().activeColors, 4);
  EXPECT_EQ(gp().ColorGrid->constraintCount, 2);
}

TEST_F(QuestionEngineTest, ColourCountsRiseThroughTheTableAndStayAtEight) {
  Practice().difficultyIncrement = 2;
  // With shuffling off, the tilt checked at the end comes from the difficulty step and not from a
  // reshuffle.
  Practice().enableShuffling = false;
  Start(GameMode::Practice);
  const std::vector<std::pair<int, int>> expected = {{2, 4}, {4, 6}, {6, 8}, {8, 8}, {10, 8}};
  for (auto [question, colors] : expected) {
    AskUntil(question);
    EXPECT_EQ(gp().activeColors, colors) << "question " << question;
  }
  // Each step flips the visible cells again, even at eight.
  Frames(3);
  EXPECT_GT(gp().allCells[0]->transform().localEulerAngles.x, 1.0f);
}

// The steps lead from 3 to 4, 6 and 8. A count of 5 is not among them and has no successor, so it
// stays however many steps pass.
TEST_F(QuestionEngineTest, ColourCountOutsideTheTableStays) {
  Practice().colorCellCount = 5;
  Practice().difficultyIncrement = 1;
  Start(GameMode::Practice);
  AskUntil(6);
  EXPECT_EQ(gp().activeColors, 5);
  EXPECT_EQ(gp().ColorGrid->constraintCount, 3);
}

// The first step gives 1.2 * 0.9 = 1.08 s. The second would give 0.972 s and is held at the
// minimum of 1 s, where it stays.
TEST_F(QuestionEngineTest, TimePerQuestionShrinksToOneSecond) {
  Practice().questionChangeInterval = 1.2f;
  Practice().decrementPercent = 0.9f;
  Practice().difficultyIncrement = 2;
  Start(GameMode::Practice);
  AskUntil(2);
  EXPECT_NEAR(gp().colorChangeInterval, 1.08f, 1e-5);
  EXPECT_NEAR(mode().questionChangeInterval, 1.08f, 1e-5);
  AskUntil(4);
  EXPECT_FLOAT_EQ(gp().colorChangeInterval, 1.0f);
  AskUntil(6);
  EXPECT_FLOAT_EQ(gp().colorChangeInterval, 1.0f);
}

// The difficulty step at question 10 lowers the cadence from 10 to 9 before the shuffle check of
// that same question. The check then fails for 10, and the next shuffle comes at 18.
TEST_F(QuestionEngineTest, LoweredCadenceAppliesToTheSameQuestionsReshuffleTest) {
  Practice().shuffleInterval = 10;
  Practice().difficultyIncrement = 10;
  Start(GameMode::Practice);
  const int atStart = gp().shuffleCount();  // the start of a game shuffles once
  AskUntil(10);
  EXPECT_EQ(gp().shuffleInterval, 9);
  EXPECT_EQ(gp().shuffleCount(), atStart);  // 10 is no multiple of 9
  AskUntil(17);
  EXPECT_EQ(gp().shuffleCount(), atStart);
  AskUntil(18);
  EXPECT_EQ(gp().shuffleCount(), atStart + 1);
}

// A cadence of 0 never fires by itself. After the step at question 4 it is 1, so questions 4, 5
// and 6 each shuffle, which makes three.
TEST_F(QuestionEngineTest, ShuffleCadenceZeroWaitsForTheFirstDifficultyStep) {
  Practice().shuffleInterval = 0;
  Practice().difficultyIncrement = 4;
  Start(GameMode::Practice);
  const int atStart = gp().shuffleCount();
  AskUntil(3);
  EXPECT_EQ(gp().shuffleCount(), atStart);
  AskUntil(4);  // the cadence drops to the minimum of 1: from now on every question
  EXPECT_EQ(gp().shuffleCount(), atStart + 1);
  AskUntil(6);
  EXPECT_EQ(gp().shuffleCount(), atStart + 3);
}

// If only the three entries in play were reordered, the set would never grow beyond three names.
// Forty rounds make a chance failure practically impossible.
TEST_F(QuestionEngineTest, ReshuffleReordersTheWholePalette) {
  Start(GameMode::Practice);
  std::set<std::string> inPlay;
  for (int i = 0; i < 40; ++i) {
    gp().ShuffleColorProperties();
    gp().UpdateCells(3);
    for (int k = 0; k < 3; ++k)
      inPlay.insert(gp().colorProperties[static_cast<std::size_t>(k)].colorName);
  }
  EXPECT_GT(inPlay.size(), 3u);
}

TEST_F(QuestionEngineTest, RepeatedInstructionChangesTheLabelWithoutAnimation) {
  Start(GameMode::Practice);
  engine::Text& label = *gp().TypeText;
  bool sawRepeat = false, sawChange = false;
  for (int i = 0; i < 40 && !(sawRepeat && sawChange); ++i) {
    const std::string before = gp().prevQuestionType.value_or("");
    // A marker text shows whether the label is written within the call or on a later frame.
    label.SetText("stale");
    gp().CheckNextQuestion();
    const std::string now = *gp().prevQuestionType;
    if (now == before) {
      EXPECT_EQ(label.text(), now);  // set at once
      sawRepeat = true;
    } else {
      EXPECT_EQ(label.text(), "stale");  // animated: changes on a later frame
      Frames(1);
      EXPECT_EQ(label.text(), now);
      sawChange = true;
    }
  }
  EXPECT_TRUE(sawRepeat && sawChange);
}

// The previous instruction is not cleared between games, so a first question that repeats it sets
// the label at once. As instructions are drawn at random, new games are started until that
// happens, and the test fails after 40 tries.
TEST_F(QuestionEngineTest, LastInstructionCarriesIntoTheNextGame) {
  Start(GameMode::Practice);
  const std::string last = *gp().prevQuestionType;
  gp().TypeText->SetText("stale");
  // Start new games until the first question repeats the last instruction.
  for (int i = 0; i < 40; ++i) {
    const std::string before = *gp().prevQuestionType;
    gp().TypeText->SetText("stale");
    hub().SetGameplayMode(0);
    if (*gp().prevQuestionType == before) {
      EXPECT_EQ(gp().TypeText->text(), before);
      return;
    }
    // Gives the label's animation time to finish before the next try puts the marker text back.
    Seconds(0.25);
  }
  ADD_FAILURE() << "no repeated first instruction in 40 games (last was " << last << ")";
}

// Ids and names are mismatched on purpose, so each case shows which of the two decides. A Meaning
// question compares the tapped name with the word; a Color question compares the tapped id with
// the ink.
TEST_F(QuestionEngineTest, MeaningComparesNamesExactlyAndColorComparesIds) {
  struct Case {
    QuestionType type;
    std::string word;
    int ink;
    int tappedId;
    std::string tappedName;
    bool correct;
  };
  const Case cases[] = {
      {QuestionType::Meaning, "Red", 6, 99, "Red", true},
      {QuestionType::Meaning, "Red", 6, 99, "red", false},  // exact, case-sensitive
      {QuestionType::Meaning, "Red", 6, 6, "Blue", false},  // the ink does not count
      {QuestionType::Color, "Red", 6, 6, "Blue", true},
      {QuestionType::Color, "Red", 6, 1, "Red", false},  // the word does not count
  };
  Start(GameMode::Practice);
  for (const Case& c : cases) {
    // The question is written straight into the manager for every case, so whatever was drawn in
    // between has no influence.
    gp().typeText = c.type;
    gp().colorText = c.word;
    gp().ColorId = c.ink;
    const int before = mode().CorrectAnswer;
    gp().CheckInput(c.tappedId, c.tappedName);
    EXPECT_EQ(mode().CorrectAnswer - before, c.correct ? 1 : 0)
        << c.tappedName << " " << c.tappedId;
  }
}

// When word and ink come from the same palette entry, tapping that entry must count as correct
// under either instruction.
TEST_F(QuestionEngineTest, WordInItsOwnInkHasOneCorrectCellForBothInstructions) {
  Start(GameMode::Practice);
  const ColorProperty entry = gp().colorProperties[0];
  for (QuestionType type : {QuestionType::Meaning, QuestionType::Color}) {
    gp().typeText = type;
    gp().colorText = entry.colorName;
    gp().ColorId = entry.colorId;
    const int before = mode().CorrectAnswer;
    gp().CheckInput(entry.colorId, entry.colorName);
    EXPECT_EQ(mode().CorrectAnswer, before + 1);
  }
}

TEST_F(QuestionEngineTest, TimerBarEmptiesWithTheQuestionsTime) {
  Start(GameMode::Practice);
  Seconds(3.5 - 0.25);
  // The bar holds a fraction and not seconds; half is expected at this point, within one
  // hundredth.
  EXPECT_NEAR(gp().timer->value(), 0.5f, 0.01f);
}

}  // namespace
}  // namespace tintrix::testing
