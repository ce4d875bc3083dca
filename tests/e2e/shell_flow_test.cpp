/*
 * Plays the game through text commands and judges the quit prompt, the pause menu and the mode
 * settings by the answers. Each test opens a DriverSession on a fresh TempDir, gets to the game
 * scene with ReachGameScene, then mixes input (key, tap, press, release) with get, state and pref
 * to read the result. Animations and clocks are given time with tick, so a check made straight
 * after a tap can differ from one made 0.4 s later. Each session ends with the game quitting and
 * Wait giving 0.
 */
#include <gtest/gtest.h>

#include "play_helpers.h"

namespace e2e {
namespace {

using testsupport::TempDir;

TEST(ShellFlow, BackKeyOnTheMenuOpensAndClosesTheQuitPromptAndYesQuits) {
  TempDir dir;
  DriverSession game(dir.path());
  ReachGameScene(game);
  game.Ok("key escape");
  EXPECT_EQ(game.Ok("get QuitPrompt")["active"], true);
  EXPECT_EQ(game.Ok("state Warning")["prompt"], "Are you sure you want to quit ?");
  game.Ok("key escape");
  EXPECT_EQ(game.Ok("get QuitPrompt")["active"], false);  // at once
  game.Ok("key escape");
  game.Ok("tick 0.4");
  // The Yes button itself ends the game, so no quit command follows and Wait has to return on its
  // own.
  EXPECT_EQ(game.Send("tap QuitPrompt/Box/YesButton"), "ok");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(ShellFlow, NoClosesTheQuitPromptWithItsAnimation) {
  TempDir dir;
  DriverSession game(dir.path());
  ReachGameScene(game);
  game.Ok("key escape");
  game.Ok("tick 0.4");
  game.Ok("tap QuitPrompt/Box/NoButton");
  // The tap only starts the closing: with no tick in between the prompt is still active, and it is
  // gone after 0.4 s.
  EXPECT_EQ(game.Ok("get QuitPrompt")["active"], true);
  game.Ok("tick 0.4");
  EXPECT_EQ(game.Ok("get QuitPrompt")["active"], false);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(ShellFlow, PauseStopsTheQuestionsClockAndResumeRestartsIt) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "8"});
  ReachGameScene(game);
  StartMode(game, "PracticeButton");
  game.Ok("tap GameCanvas/TopBar/PauseButton");
  game.Ok("tick 0.4");
  EXPECT_EQ(game.Ok("state GameplayManager")["gameState"], "GamePaused");
  const double paused = game.Ok("state Practice")["timeSinceLastCall"];
  game.Ok("tick 10");  // longer than the question's 7 s
  // Compared exactly, because a paused clock must not move at all during the 10 s.
  EXPECT_EQ(game.Ok("state Practice")["timeSinceLastCall"].get<double>(), paused);
  EXPECT_EQ(game.Ok("state Practice")["questionCount"], 20);
  game.Ok("key escape");  // the back key closes it too
  game.Ok("tick 0.4");
  EXPECT_EQ(game.Ok("state GameplayManager")["gameState"], "GameStart");
  game.Ok("tick 1");
  // Only a lower bound: part of the 0.4 s tick may count as well, and 0.9 leaves a margin under
  // the 1 s just ticked.
  EXPECT_GT(game.Ok("state Practice")["timeSinceLastCall"].get<double>(), paused + 0.9);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(ShellFlow, LeavingTheMatchFromThePauseMenuReturnsToTheMenu) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "9"});
  ReachGameScene(game);
  StartMode(game, "SpeedButton");
  game.Ok("tap GameCanvas/TopBar/PauseButton");
  game.Ok("tick 0.4");
  game.Ok("tap GameCanvas/PauseMenu/Box/ExitButton");
  EXPECT_EQ(game.Ok("state GameplayManager")["gameState"], "Idle");
  EXPECT_EQ(game.Ok("state PanelManager")["selectedPanel"], "Menu");
  // Leaving is not the same as finishing a match, so the end panel must not have appeared.
  EXPECT_EQ(game.Ok("state EndPanel")["timesShown"], 0);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(ShellFlow, PracticeTunedOnTheModeSettingsPersistsAcrossARestart) {
  TempDir dir;
  DriverSession game(dir.path());
  ReachGameScene(game);
  game.Ok("tap MenuCanvas/Content/ModeSettingsButton");
  game.Ok("tick 0.4");
  // Drag the questions slider to its left end (5) and the time slider to its right end (12).
  const json questions = game.Ok("get ModeSettingsCanvas/Panel/Questions/Slider")["rect"];
  const json time = game.Ok("get ModeSettingsCanvas/Panel/Time/Slider")["rect"];
  // The rect is read as x, y, width and height, so this is the slider's middle row: y 100 and
  // height 20 give 110.
  const int qy = questions[1].get<int>() + questions[3].get<int>() / 2;
  const int ty = time[1].get<int>() + time[3].get<int>() / 2;
  // Two pixels in from the left edge keeps the press inside the slider; the time slider gets the
  // same margin on its right.
  game.Ok("press " + std::to_string(questions[0].get<int>() + 2) + " " + std::to_string(qy));
  game.Ok("release " + std::to_string(questions[0].get<int>() + 2) + " " + std::to_string(qy));
  game.Ok("frames 1");
  const int tx = time[0].get<int>() + time[2].get<int>() - 2;
  game.Ok("press " + std::to_string(tx) + " " + std::to_string(ty));
  game.Ok("release " + std::to_string(tx) + " " + std::to_string(ty));
  game.Ok("frames 1");
  EXPECT_EQ(game.Ok("state ModeSettings")["QuestionCount"], 5);
  EXPECT_NEAR(game.Ok("state ModeSettings")["questionChangeInterval"].get<double>(), 12.0, 0.05);
  game.Ok("tap ModeSettingsCanvas/Panel/DoneButton");
  game.Ok("tick 0.4");
  EXPECT_EQ(game.Ok("pref QuestionCount"), 5.0);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);

  // The first game has exited by now, so this one can know the tuned values only from the folder
  // they share.
  DriverSession again(dir.path());
  ReachGameScene(again);
  const json tuned = again.Ok("state ModeSettings");
  EXPECT_EQ(tuned["QuestionCount"], 5);
  EXPECT_NEAR(tuned["questionChangeInterval"].get<double>(), 12.0, 0.05);
  StartMode(again, "PracticeButton");
  EXPECT_EQ(again.Ok("state Practice")["questionCount"], 5);
  again.Send("quit");
  EXPECT_EQ(again.Wait(), 0);
}

}  // namespace
}  // namespace e2e
