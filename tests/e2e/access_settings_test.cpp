/*
 * Plays one story in two runs of the game that share a data directory: symbols start off, are
 * switched on in the settings, and are still on after a relaunch. The second run then compares the
 * symbols shown with the colours reported by the game, question by question.
 */
#include <gtest/gtest.h>

#include "art/names.h"
#include "play_helpers.h"

namespace e2e {
namespace {

using testsupport::TempDir;

// Fails the test unless exactly one object has the name, but still returns, since a gtest ASSERT
// cannot be used in a function with a return value.
std::string OnlyPath(DriverSession& game, const std::string& name) {
  const json paths = game.Ok("find " + name);
  EXPECT_EQ(paths.size(), 1u) << name;
  return paths.empty() ? "" : paths[0].get<std::string>();
}

void OpenSettings(DriverSession& game) {
  game.Ok("tap MenuCanvas/Content/BottomBar/SettingsButton");
  game.Ok("tick 0.6");
}

TEST(AccessSettings, SymbolsAreOffUntilChosenAndTheChoiceIsKept) {
  TempDir dir;
  {
    DriverSession game(dir.path(), {"--seed", "8"});
    ReachGameScene(game);
    StartMode(game, "PracticeButton");
    const json off = game.Ok("state InkSymbols");
    EXPECT_EQ(off["on"], false);
    EXPECT_EQ(off["wordSymbol"], "");
    for (const json& cell : off["cells"])
      EXPECT_EQ(cell, "");
    game.Ok("call GameplayManager ShowSurvivalEndResult");
    game.Ok("tap GameCanvas/EndPanel/Box/MenuButton");
    game.Ok("tick 0.5");
    OpenSettings(game);
    game.Ok("tap " + OnlyPath(game, "SymbolsSwitch"));
    EXPECT_EQ(game.Ok("pref Symbols"), 1);
    // The first run has to end before the second opens the same directory, or the saved choice
    // might not be there to read.
    game.Send("quit");
    ASSERT_EQ(game.Wait(), 0);
  }
  DriverSession game(dir.path(), {"--seed", "8"});
  ReachGameScene(game);
  OpenSettings(game);
  EXPECT_EQ(game.Ok("state AccessSwitch")["isOn"], true);
  game.Ok("tap SettingsCanvas/Layer/Box/CloseButton");
  game.Ok("tick 0.6");
  StartMode(game, "PracticeButton");
  for (int answered = 0; answered < 13; ++answered) {
    const json q = game.Ok("state GameplayManager");
    const json symbols = game.Ok("state InkSymbols");
    ASSERT_EQ(symbols["on"], true);
    // The word still names a colour; its symbol is the ink's, each cell wears its own colour's.
    EXPECT_NE(q["colorText"], "");
    // Colour ids start at 1 and the symbol table at 0, so id 1 reads entry 0. Inactive cells must
    // show no symbol.
    EXPECT_EQ(symbols["wordSymbol"], art::kSymbols[q["ColorId"].get<int>() - 1]);
    for (std::size_t i = 0; i < q["cells"].size(); ++i) {
      const json& cell = q["cells"][i];
      EXPECT_EQ(symbols["cells"][i],
                cell["active"].get<bool>() ? art::kSymbols[cell["cellId"].get<int>() - 1] : "");
    }
    Answer(game, true);  // 13 answers take the grid past its first colour count
  }
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace e2e
