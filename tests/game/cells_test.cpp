#include <gtest/gtest.h>

#include "game_fixture.h"
#include "gameplay/cell_pop.h"
#include "services/haptics.h"

namespace tintrix::testing {
namespace {

// Records the answers that reach the engine, with the frame each arrives in.
class CellsTest : public GameTest {
 protected:
  CellsTest() { Start(GameMode::Practice); }
  int Judged() { return mode().TotalQuestions - mode().questionCount; }
};

TEST_F(CellsTest, AnswerIsJudgedTwoTenthsAfterTheTapWithTheValuesThen) {
  ColorCell& cell = CellFor(true);
  Tap(cell.gameObject());  // the tap's frame
  Frames(19);
  EXPECT_EQ(Judged(), 0);
  Frames(1);  // twenty frames of 0.01 s after it
  EXPECT_EQ(Judged(), 1);
}

TEST_F(CellsTest, APressWaitingForItsVerdictTakesNoFurtherPress) {
  ColorCell& cell = CellFor(true);
  ColorCell& other = CellFor(false);
  Tap(cell.gameObject());
  Frames(4);
  Tap(cell.gameObject());  // five frames after the first, on the same cell and on another
  Tap(other.gameObject());
  EXPECT_NEAR(other.transform().localScale.x, 1.0f, 1e-3);  // no press animation either
  Seconds(0.5);
  EXPECT_EQ(Judged(), 1);
  EXPECT_EQ(mode().CorrectAnswer, 1);
  Answer(false);  // once judged, the next question takes a press again
  EXPECT_EQ(Judged(), 2);
}

TEST_F(CellsTest, TapDuringAFlipAnswersWithTheEntryShownAtThePress) {
  ColorCell& cell = *gp().allCells[0];
  const int shown = cell.cellId;
  ColorProperty next = gp().colorProperties[5];
  ASSERT_NE(next.colorId, shown);
  gp().typeText = QuestionType::Color;
  gp().ColorId = shown;                  // the colour on screen at the press is the right one
  cell.UpdateTheCellColor(true, &next);  // a flip starts: the new entry comes in at its half
  cell.SendColorOnClick();
  const int before = mode().CorrectAnswer;
  Seconds(0.21);
  EXPECT_EQ(cell.cellId, next.colorId);
  EXPECT_EQ(mode().CorrectAnswer, before + 1);
}

TEST_F(CellsTest, FlipAppliesTheEntryEdgeOnAndReturnsToRest) {
  ColorCell& cell = *gp().allCells[1];
  ColorProperty next = gp().colorProperties[7];
  cell.UpdateTheCellColor(true, &next);
  Frames(6);
  EXPECT_NE(cell.cellId, next.colorId);  // not before the half
  EXPECT_GT(cell.transform().localEulerAngles.x, 30.0f);
  Frames(5);
  EXPECT_EQ(cell.cellId, next.colorId);
  Frames(10);
  EXPECT_NEAR(cell.transform().localEulerAngles.x, 0.0f, 1e-3);
}

TEST_F(CellsTest, TwoRecoloursInOneFrameKeepTheLaterEntry) {
  ColorCell& cell = *gp().allCells[2];
  ColorProperty a = gp().colorProperties[3], b = gp().colorProperties[4];
  cell.UpdateTheCellColor(true, &a);
  cell.UpdateTheCellColor(true, &b);
  Seconds(0.25);
  EXPECT_EQ(cell.cellId, b.colorId);
}

TEST_F(CellsTest, HidingKeepsTheEntry) {
  ColorCell& cell = *gp().allCells[0];
  const int id = cell.cellId;
  const std::string name = cell.ColorName;
  cell.UpdateTheCellColor(false, nullptr);
  EXPECT_FALSE(cell.gameObject().activeSelf());
  EXPECT_EQ(cell.cellId, id);
  EXPECT_EQ(cell.ColorName, name);
}

TEST_F(CellsTest, PressShrinksAndComesBackWithoutPulseWhenVibrationIsOff) {
  hub().canVibrate = false;
  ColorCell& cell = CellFor(true);
  Tap(cell.gameObject());
  Frames(9);
  EXPECT_NEAR(cell.transform().localScale.x, 0.85f, 0.01f);
  Frames(12);
  EXPECT_NEAR(cell.transform().localScale.x, 1.0f, 1e-3);
  EXPECT_EQ(services::Haptics::Get().played(services::HapticPulse::Medium), 0);
  EXPECT_EQ(Judged(), 1);
}

}  // namespace
}  // namespace tintrix::testing
