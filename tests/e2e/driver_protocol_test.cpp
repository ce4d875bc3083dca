#include <gtest/gtest.h>

#include "driver_session.h"

namespace {

using testsupport::DriverSession;
using testsupport::TempDir;

TEST(DriverProtocol, SessionOverAPipe) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "7"});
  const auto t = game.Ok("tick 1");
  EXPECT_EQ(t["frame"], 100);
  EXPECT_NEAR(t["time"].get<double>(), 1.0, 1e-6);
  EXPECT_EQ(game.Ok("frames 5")["frame"], 105);

  EXPECT_EQ(game.Ok("state DemoController")["clicks"], 0);
  game.Ok("tap DemoCanvas/Button");
  const auto state = game.Ok("state DemoController");
  EXPECT_EQ(state["clicks"], 1);
  EXPECT_EQ(state["path"], "DemoCanvas/Demo");
  EXPECT_EQ(state["active"], true);

  game.Ok("call Slider SetValue 7");
  EXPECT_EQ(game.Ok("get DemoCanvas/Label")["components"]["Text"]["text"], "Clicks: 1  Slider: 7");
  EXPECT_EQ(game.Ok("get DemoCanvas/Slider")["rect"], (nlohmann::json{160, 1230, 760, 60}));

  game.Ok("pref-set Name string Ada Lovelace");
  game.Ok("pref-set Volume float 0.5");
  EXPECT_EQ(game.Ok("pref Name"), "Ada Lovelace");
  const auto prefs = game.Ok("prefs");
  EXPECT_EQ(prefs["Volume"], 0.5);
  EXPECT_EQ(game.Ok("scene")["name"], "Demo");
  EXPECT_EQ(game.Ok("find Button"), (nlohmann::json{"DemoCanvas/Button"}));
  EXPECT_EQ(game.Ok("count Text"), 2);  // the label and the hidden hint
  EXPECT_EQ(game.Send("quit"), "ok");
  EXPECT_EQ(game.Wait(), 0);

  // The clean exit saved the store: a second run sees it.
  DriverSession again(dir.path());
  EXPECT_EQ(again.Ok("pref Name"), "Ada Lovelace");
  again.Send("quit");
}

TEST(DriverProtocol, BadCommandsAnswerErrorsAndTheSessionGoesOn) {
  TempDir dir;
  DriverSession game(dir.path());
  for (const char* bad : {"fly away", "tick", "tick -1", "tick 1 0", "frames 1.5", "get Nowhere",
                          "tap Nowhere", "state NoSuchType", "call DemoController Explode",
                          "call Slider SetValue \"seven\"", "call Slider SetValue", "pref Missing",
                          "pref-set K int 1.5", "pref-set K bool 1", "key f1", "text hello",
                          "press 1", ""}) {
    const std::string answer = game.Send(bad);
    EXPECT_EQ(answer.rfind("error ", 0), 0u) << bad << " -> " << answer;
  }
  EXPECT_EQ(game.Ok("tick 0.05")["frame"], 5);
  EXPECT_EQ(game.Send("quit"), "ok");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(DriverProtocol, TapOnAnInactiveObjectIsAnError) {
  TempDir dir;
  DriverSession game(dir.path());
  game.Ok("tick 0.1");
  EXPECT_EQ(game.Send("tap DemoCanvas/Hint"), "error DemoCanvas/Hint is not active");
  EXPECT_EQ(game.Ok("get DemoCanvas/Hint")["activeInHierarchy"], false);
  EXPECT_EQ(game.Send("tap DemoCanvas/Label"), "ok");
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
