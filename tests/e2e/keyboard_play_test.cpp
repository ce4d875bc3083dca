#include <gtest/gtest.h>

#include <algorithm>

#include "play_helpers.h"

namespace e2e {
namespace {

using testsupport::TempDir;

struct ShownCell {
  std::string path;
  json rect;  // [x, y, w, h], screen pixels, y down
  bool right;
};

// The shown cells as a player sees them: rows top to bottom, each left to right.
std::vector<ShownCell> CellsInReadingOrder(DriverSession& game) {
  const json q = game.Ok("state GameplayManager");
  std::vector<ShownCell> cells;
  for (const json& cell : q["cells"]) {
    if (!cell["active"].get<bool>()) continue;
    const bool right = q["typeText"] == "Meaning" ? cell["ColorName"] == q["colorText"]
                                                  : cell["cellId"] == q["ColorId"];
    cells.push_back(
        {cell["path"], game.Ok("get " + cell["path"].get<std::string>())["rect"], right});
  }
  std::sort(cells.begin(), cells.end(), [](const ShownCell& a, const ShownCell& b) {
    const float ay = a.rect[1], by = b.rect[1], h = a.rect[3];
    if (std::abs(ay - by) > h / 2) return ay < by;
    return a.rect[0].get<float>() < b.rect[0].get<float>();
  });
  return cells;
}

// The digit key (1-based) that answers the current question rightly or wrongly.
int AnswerKey(DriverSession& game, bool correct) {
  const std::vector<ShownCell> cells = CellsInReadingOrder(game);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].right == correct) return static_cast<int>(i) + 1;
  }
  ADD_FAILURE() << "no " << (correct ? "right" : "wrong") << " cell";
  return 1;
}

void AnswerByKey(DriverSession& game, bool correct) {
  game.Ok("key " + std::to_string(AnswerKey(game, correct)));
  game.Ok("tick 0.45");
}

std::string Focus(DriverSession& game) {
  return game.Ok("state FocusFrame")["focus"];
}

// Presses `step` (a key or pad command) until the focus rests on `path`.
void FocusOn(DriverSession& game, const std::string& step, const std::string& path) {
  for (int i = 0; i < 40 && Focus(game) != path; ++i)
    game.Ok(step);
  ASSERT_EQ(Focus(game), path);
}

std::string GameState(DriverSession& game) {
  return game.Ok("state GameplayManager")["gameState"];
}

TEST(KeyboardPlay, PracticeByDigitsWithPauseAndRetryByKeys) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "3"});
  ReachGameScene(game);
  FocusOn(game, "key tab", "MenuCanvas/Content/Modes/PracticeButton");
  EXPECT_EQ(game.Ok("state FocusFrame")["shown"], true);
  game.Ok("key return");
  game.Ok("tick 0.25");
  ASSERT_EQ(GameState(game), "GameStart");
  EXPECT_EQ(game.Ok("state KeyHints")["shown"], true);

  for (int i = 0; i < 5; ++i)
    AnswerByKey(game, true);
  game.Ok("key space");
  game.Ok("tick 0.5");
  EXPECT_EQ(GameState(game), "GamePaused");
  game.Ok("key p");
  game.Ok("tick 0.5");
  EXPECT_EQ(GameState(game), "GameStart");
  AnswerByKey(game, false);
  for (int i = 0; i < 14; ++i)
    AnswerByKey(game, true);

  EXPECT_EQ(GameState(game), "GameOver");
  const json end = game.Ok("state EndPanel");
  EXPECT_EQ(end["Stats"]["Correct Answers"], "19");
  EXPECT_EQ(end["Stats"]["Best Streak"], "14");
  game.Ok("tick 1");
  game.Ok("key return");  // the end panel's main button: Retry
  EXPECT_EQ(GameState(game), "GameStart");
  EXPECT_EQ(game.Ok("state Practice")["questionCount"], 20);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(KeyboardPlay, SpeedGameByDigitsScoresAsTaps) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "4"});
  ReachGameScene(game);
  FocusOn(game, "key down", "MenuCanvas/Content/Modes/SpeedButton");
  game.Ok("key enter");
  game.Ok("tick 0.25");
  for (int i = 0; i < 19; ++i)
    AnswerByKey(game, true);
  AnswerByKey(game, false);
  EXPECT_EQ(GameState(game), "GameOver");
  const json end = game.Ok("state EndPanel");
  EXPECT_EQ(end["Stats"]["Correct Answers"], "19");
  const int score = game.Ok("state Speed")["Score"];
  EXPECT_GE(score, 9 + 5);
  EXPECT_LE(score, 11 + 5);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(KeyboardPlay, SurvivalGameByControllerDpadAndFaceButtons) {
  TempDir dir;
  DriverSession game(dir.path(), NoAdvertArgs(dir.path(), {"--seed", "5"}));
  ReachGameScene(game);
  FocusOn(game, "pad down", "MenuCanvas/Content/Modes/SurvivalButton");
  game.Ok("pad a");
  game.Ok("tick 0.25");
  ASSERT_EQ(GameState(game), "GameStart");

  // Answers: the D-pad walks the focus to the chosen cell, A presses it.
  auto answer = [&](bool correct) {
    for (const ShownCell& c : CellsInReadingOrder(game)) {
      if (c.right != correct) continue;
      FocusOn(game, "pad right", c.path);
      game.Ok("pad a");
      game.Ok("tick 0.45");
      return;
    }
  };
  for (int i = 0; i < 3; ++i)
    answer(true);
  game.Ok("pad start");
  game.Ok("tick 0.5");
  EXPECT_EQ(GameState(game), "GamePaused");
  game.Ok("pad start");
  game.Ok("tick 0.5");
  EXPECT_EQ(GameState(game), "GameStart");
  for (int i = 0; i < 3; ++i)
    answer(false);
  EXPECT_EQ(game.Ok("state WatchAd")["shown"], true);
  game.Ok("tick 0.3");
  game.Ok("pad a");  // the offer's main button: watch (no advert in this build)
  game.Ok("tick 0.4");
  EXPECT_EQ(GameState(game), "GameOver");
  EXPECT_EQ(game.Ok("state EndPanel")["Stats"]["Current Score"], "3");
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(KeyboardPlay, TheFocusStaysOnTheTopPanelAndArrowsMoveAFocusedSlider) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "3"});
  ReachGameScene(game);
  StartMode(game, "PracticeButton");
  game.Ok("key p");
  game.Ok("tick 0.6");
  ASSERT_EQ(GameState(game), "GamePaused");
  // Only the pause menu's controls are in reach: Tab never lands under it.
  for (int i = 0; i < 8; ++i) {
    game.Ok("key tab");
    EXPECT_EQ(Focus(game).rfind("GameCanvas/PauseMenu/", 0), 0u) << Focus(game);
  }
  const std::string music = "GameCanvas/PauseMenu/Box/MusicSlider";
  FocusOn(game, "key down", music);
  const double before = game.Ok("get " + music)["components"]["Slider"]["value"];
  game.Ok("key left");
  game.Ok("key left");
  EXPECT_NEAR(game.Ok("get " + music)["components"]["Slider"]["value"].get<double>(), before - 0.2,
              1e-4);
  EXPECT_EQ(Focus(game), music);  // left/right move the value, not the focus
  EXPECT_EQ(GameState(game), "GamePaused");
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(KeyboardPlay, KeysTheScreenCannotUseChangeNothing) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "7"});
  ReachGameScene(game);
  // On the menu no digit has a cell and there are three main buttons: nothing starts.
  for (const char* key : {"key 1", "key 8", "key return", "key space", "key p"})
    game.Ok(key);
  game.Ok("tick 0.3");
  EXPECT_EQ(GameState(game), "Idle");
  EXPECT_EQ(game.Ok("state PanelManager")["selectedPanel"], "Menu");
  StartMode(game, "PracticeButton");
  // Fewer cells than keys at the start: the keys past the last cell answer nothing.
  const std::size_t shown = CellsInReadingOrder(game).size();
  const json before = game.Ok("state Practice");
  ASSERT_LT(shown, 8u);
  game.Ok("key " + std::to_string(shown + 1));
  game.Ok("key 8");
  game.Ok("tick 0.45");
  const json after = game.Ok("state Practice");
  EXPECT_EQ(after["questionCount"], before["questionCount"]);
  EXPECT_EQ(after["Score"], before["Score"]);
  // A tap hides the hints again.
  EXPECT_EQ(game.Ok("state KeyHints")["hints"][0], "1");
  game.Ok("tap GameCanvas/TopBar/ScoreValue");
  game.Ok("frames 1");
  EXPECT_EQ(game.Ok("state KeyHints")["shown"], false);
  EXPECT_EQ(game.Send("key 9").rfind("error", 0), 0u);
  EXPECT_EQ(game.Send("pad z").rfind("error", 0), 0u);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace e2e
