/*
 * Drives the game through its text commands and checks the replies themselves: the values that
 * good commands report, and the error line that bad ones get. Each command is answered before the
 * next is sent, so state builds up from line to line and the order within a test matters.
 */
#include <gtest/gtest.h>

#include "play_helpers.h"

namespace e2e {
namespace {

using testsupport::TempDir;

TEST(DriverProtocol, SessionOverAPipe) {
  TempDir dir;
  DriverSession game(dir.path(), OfflineArgs(dir.path(), {"--seed", "7"}));
  const auto t = game.Ok("tick 1");
  // One second of game time is 100 frames, so the 5 extra frames below end at 105.
  EXPECT_EQ(t["frame"], 100);
  EXPECT_NEAR(t["time"].get<double>(), 1.0, 1e-6);
  EXPECT_EQ(game.Ok("frames 5")["frame"], 105);
  EXPECT_EQ(game.Ok("scene"), (json{{"index", 0}, {"name", "Loader"}}));
  EXPECT_EQ(game.Ok("state GameLoader")["startPath"], "new");
  // Together with the 1.05 s already played, this takes the game to 3.25 s, by which time the
  // loader has handed over to the Game scene.
  game.Ok("tick 2.2");
  EXPECT_EQ(game.Ok("scene")["name"], "Game");

  game.Ok("tap MenuCanvas/Content/Modes/PracticeButton");
  const auto state = game.Ok("state GameplayManager");
  EXPECT_EQ(state["gameState"], "GameStart");
  EXPECT_EQ(state["path"], "Gameplay");
  EXPECT_EQ(state["active"], true);
  EXPECT_EQ(game.Ok("state Practice")["questionCount"], 20);
  EXPECT_EQ(game.Ok("count ColorCell"), 10);
  EXPECT_EQ(game.Ok("find Cell3"), (json{"GameCanvas/Grid/Cell3"}));
  const auto cell = game.Ok("get GameCanvas/Grid/Cell0");
  EXPECT_EQ(cell["activeInHierarchy"], true);
  EXPECT_EQ(cell["rect"].size(), 4u);

  // A string value runs to the end of the line, so the space in it survives.
  game.Ok("pref-set Name string Ada Lovelace");
  game.Ok("pref-set Volume float 0.5");
  EXPECT_EQ(game.Ok("pref Name"), "Ada Lovelace");
  const auto prefs = game.Ok("prefs");
  EXPECT_EQ(prefs["Volume"], 0.5);
  EXPECT_EQ(prefs["NewUser"], 0);
  EXPECT_EQ(game.Send("quit"), "ok");
  EXPECT_EQ(game.Wait(), 0);

  // The clean exit saved the store: a second run sees it.
  DriverSession again(dir.path());
  // Uses the same directory as the first run, which has already exited, so the name can only come
  // from the saved store.
  EXPECT_EQ(again.Ok("pref Name"), "Ada Lovelace");
  again.Send("quit");
}

TEST(DriverProtocol, BadCommandsAnswerErrorsAndTheSessionGoesOn) {
  TempDir dir;
  DriverSession game(dir.path());
  for (const char* bad :
       {"fly away", "tick", "tick -1", "tick 1 0", "frames 1.5", "get Nowhere", "tap Nowhere",
        "state NoSuchType", "call GameLoader Explode", "call NoSuchType Foo", "pref Missing",
        "pref-set K int 1.5", "pref-set K bool 1", "key f1", "text hello", "press 1", ""}) {
    const std::string answer = game.Send(bad);
    // A match at position 0 means the answer starts with the word, not merely contains it.
    EXPECT_EQ(answer.rfind("error ", 0), 0u) << bad << " -> " << answer;
  }
  // The next commands name things of the Game scene, so they can fail for their bad argument or
  // inactive target only once it is loaded.
  ReachGameScene(game);
  for (const char* bad : {"call GameManager SetGameplayMode \"seven\"",
                          "call GameManager SetGameplayMode", "tap GameCanvas/Grid/Cell0"}) {
    const std::string answer = game.Send(bad);
    EXPECT_EQ(answer.rfind("error ", 0), 0u) << bad << " -> " << answer;
  }
  EXPECT_EQ(game.Send("tap GameCanvas/Grid/Cell0"), "error GameCanvas/Grid/Cell0 is not active");
  EXPECT_EQ(game.Send("quit"), "ok");
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace e2e
