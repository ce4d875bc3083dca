#include <gtest/gtest.h>

#include "play_helpers.h"

namespace e2e {
namespace {

using testsupport::TempDir;

struct MotionRun {
  bool reduce;
  double backgroundMove;  // canvas units the menu background moves in a second
  double pressScale;      // a cell's scale at the middle of its press
};

MotionRun Play(bool reduce) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "9"});
  if (reduce) game.Ok("pref-set ReduceMotion int 1");
  ReachGameScene(game);
  MotionRun run{reduce, 0, 0};
  const double y0 = game.Ok("state CameraMove")["y"];
  game.Ok("tick 1");
  run.backgroundMove = std::abs(game.Ok("state CameraMove")["y"].get<double>() - y0);

  StartMode(game, "PracticeButton");
  const int attempted = game.Ok("state GameplayManager")["questionsAttempted"];
  const std::string cell = CellPath(game, true);
  game.Ok("tap " + cell);
  game.Ok("frames 9");  // the press's turning point, 0.1 s after the tap
  run.pressScale = game.Ok("get " + cell)["scale"][0];
  // The answer is judged when the press ends, 0.2 s after the tap, whatever the motion.
  game.Ok("frames 8");
  EXPECT_EQ(game.Ok("state GameplayManager")["questionsAttempted"], attempted) << reduce;
  game.Ok("frames 4");
  EXPECT_EQ(game.Ok("state GameplayManager")["questionsAttempted"], attempted + 1) << reduce;
  EXPECT_EQ(game.Ok("state Practice")["Score"], 1) << reduce;
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
  return run;
}

TEST(ReduceMotion, StillsTheBackgroundAndSoftensPressesWithoutChangingTiming) {
  const MotionRun full = Play(false);
  EXPECT_GT(full.backgroundMove, 10);
  EXPECT_LT(full.pressScale, 0.9);

  const MotionRun reduced = Play(true);
  EXPECT_EQ(reduced.backgroundMove, 0);
  EXPECT_GT(reduced.pressScale, 0.95);
  EXPECT_LT(reduced.pressScale, 1.0);  // still a visible press
}

}  // namespace
}  // namespace e2e
