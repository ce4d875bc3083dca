/*
 * Plays whole games in the three modes and checks the outcome in the running game, on the end
 * panel and in the stored preferences. Each test starts in an empty directory with a fixed seed,
 * so a first result is also the best one and no earlier record interferes. Answers and ticks
 * alternate because game time moves only when the driver asks for it.
 */
#include <gtest/gtest.h>

#include "play_helpers.h"

namespace e2e {
namespace {

using testsupport::TempDir;

TEST(GameFlow, PracticeGameToItsEndWithRightWrongAndTimedOutAnswers) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "3"});
  ReachGameScene(game);
  StartMode(game, "PracticeButton");
  EXPECT_EQ(game.Ok("state GameplayManager")["gameState"], "GameStart");
  // The 20 questions are split into 12 right, 1 wrong, 1 timed out and 6 right. That makes 18 of
  // 20, or 90%, and the closing run of 6 leaves the best streak at 12.
  for (int i = 0; i < 12; ++i)
    Answer(game, true);
  Answer(game, false);
  game.Ok("tick 7");  // a time-out: "Missed !"
  EXPECT_EQ(game.Ok("get GameCanvas/MessageFloater/Message/Text")["components"]["Text"]["text"],
            "Missed !");
  game.Ok("tick 0.3");
  for (int i = 0; i < 6; ++i)
    Answer(game, true);
  const json practice = game.Ok("state Practice");
  EXPECT_EQ(practice["questionCount"], 0);
  EXPECT_EQ(game.Ok("state GameplayManager")["gameState"], "GameOver");
  const json end = game.Ok("state EndPanel");
  EXPECT_EQ(end["shown"], true);
  EXPECT_EQ(end["Stats"]["Correct Answers"], "18");
  EXPECT_EQ(end["Stats"]["Correct Percentage"], "90%");
  EXPECT_EQ(end["Stats"]["Best Streak"], "12");
  EXPECT_EQ(game.Ok("pref BestStreak"), 12);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(GameFlow, SpeedGameScoresSecondsAndPenaltiesAndStoresTheBestTime) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "4"});
  ReachGameScene(game);
  StartMode(game, "SpeedButton");
  for (int i = 0; i < 19; ++i)
    Answer(game, true);
  Answer(game, false);
  const json speed = game.Ok("state Speed");
  const int score = speed["Score"];
  // 20 answers of about half a second each, plus one 5 s penalty.
  EXPECT_GE(score, 9 + 5);
  EXPECT_LE(score, 11 + 5);
  const json end = game.Ok("state EndPanel");
  EXPECT_EQ(end["Stats"]["Correct Answers"], "19");
  // This mode shows one decimal, 19 / 20 being 95.0%, whereas the Practice panel prints a whole
  // number.
  EXPECT_EQ(end["Stats"]["Correct Percentage"], "95.0%");
  EXPECT_EQ(game.Ok("pref SpeedScore"), score);
  // Holds because the directory is new: with no earlier time to beat, the current one becomes the
  // best.
  EXPECT_EQ(end["Stats"]["Best Time"], end["Stats"]["Current Time"]);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(GameFlow, SurvivalGameRunsOutOfLivesAndTheOfferEndsIt) {
  TempDir dir;
  // Adverts are turned off here so that accepting the offer further down has nothing to play.
  DriverSession game(dir.path(), NoAdvertArgs(dir.path(), {"--seed", "5"}));
  ReachGameScene(game);
  StartMode(game, "SurvivalButton");
  for (int i = 0; i < 4; ++i)
    Answer(game, true);
  // The game starts with 3 lives: this answer leaves 2 and the time-out leaves 1. The next wrong
  // answer takes the last one and brings up the offer.
  Answer(game, false);
  game.Ok("tick 4");  // a time-out costs a life too
  game.Ok("tick 0.3");
  EXPECT_EQ(game.Ok("state Survival")["lives"], 1);
  Answer(game, false);
  // Running out of lives only pauses the game while the offer is open. It becomes GameOver once
  // the offer comes to nothing.
  EXPECT_EQ(game.Ok("state GameplayManager")["gameState"], "GamePaused");
  EXPECT_EQ(game.Ok("state WatchAd")["shown"], true);
  game.Ok("tick 0.3");
  game.Ok("tap GameCanvas/WatchAdPanel/Box/WatchButton");  // no advert to show
  game.Ok("tick 0.4");
  EXPECT_EQ(game.Ok("state NoticePanel")["text"], "Ad Unavailable, try again later.");
  EXPECT_EQ(game.Ok("state GameplayManager")["gameState"], "GameOver");
  const json end = game.Ok("state EndPanel");
  // Only the four right answers score, and they came in a row, so score and streak agree.
  EXPECT_EQ(end["Stats"]["Current Score"], "4");
  EXPECT_EQ(end["Stats"]["Best Score"], "4");
  EXPECT_EQ(end["Stats"]["Best Streak"], "4");
  EXPECT_EQ(game.Ok("pref SurvivalScore"), 4);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(GameFlow, RetryAndBackFromTheEndPanel) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "6"});
  ReachGameScene(game);
  StartMode(game, "PracticeButton");
  game.Ok("call GameplayManager ShowSurvivalEndResult");  // ends the Practice game at once
  EXPECT_EQ(game.Ok("state EndPanel")["shown"], true);
  game.Ok("tap GameCanvas/EndPanel/Box/RetryButton");
  EXPECT_EQ(game.Ok("state GameplayManager")["gameState"], "GameStart");
  // A retry deals a full set of questions again instead of going on with the old count.
  EXPECT_EQ(game.Ok("state Practice")["questionCount"], 20);
  game.Ok("call GameplayManager ShowSurvivalEndResult");
  game.Ok("tap GameCanvas/EndPanel/Box/MenuButton");
  // Leaving must both select the menu and swap the canvases, so each is checked.
  EXPECT_EQ(game.Ok("state PanelManager")["selectedPanel"], "Menu");
  EXPECT_EQ(game.Ok("get MenuCanvas")["active"], true);
  EXPECT_EQ(game.Ok("get GameCanvas")["active"], false);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(GameFlow, APlayerWhoLeavesTheWindowFindsTheGamePaused) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "7"});
  ReachGameScene(game);
  StartMode(game, "SurvivalButton");
  game.Ok("focus lost");
  EXPECT_EQ(game.Ok("state GameplayManager")["gameState"], "GamePaused");
  game.Ok("tick 20");  // away much longer than a question lasts
  game.Ok("focus gained");
  // All 3 lives remain, so no question timed out during those 20 seconds. Regaining focus does not
  // resume play by itself: the pause menu stays up until the player taps Resume.
  EXPECT_EQ(game.Ok("state Survival")["lives"], 3);
  EXPECT_EQ(game.Ok("state InGameSetting")["shown"], true);
  game.Ok("tap GameCanvas/PauseMenu/Box/ResumeButton");
  game.Ok("tick 0.4");
  EXPECT_EQ(game.Ok("state GameplayManager")["gameState"], "GameStart");
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace e2e
