/*
 * Checks the frontend's size arithmetic on plain numbers: fitting a game screen into an output,
 * choosing the first window size, the coverage of rounded shapes and the settling of changing
 * sizes. The first two run as tables, one row per case. The others call the functions directly and
 * expect bounds where an exact value is not promised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend/shape_raster.h"
#include "frontend/size_tracker.h"
#include "frontend/view.h"
#include "frontend/window.h"

namespace frontend {
namespace {

struct FitCase {
  int screenW, screenH, outW, outH;
  float scale, offsetX, offsetY;
};

class ViewFitTest : public ::testing::TestWithParam<FitCase> {};

// The smaller of the two ratios sets the scale and the spare room is halved. For 1080 × 2400 in
// 540 × 960 the ratios are 0.5 and 0.4; at 0.4 the screen is 432 wide, which leaves 108, so the x
// offset is 54.
TEST_P(ViewFitTest, LetterboxesTheScreenCentred) {
  const FitCase& c = GetParam();
  const View v = View::Fit(c.screenW, c.screenH, c.outW, c.outH);
  EXPECT_FLOAT_EQ(v.scale, c.scale);
  EXPECT_FLOAT_EQ(v.offset.x, c.offsetX);
  EXPECT_FLOAT_EQ(v.offset.y, c.offsetY);
  // Round trip of a point.
  const engine::Vec2 p = v.OutputToScreen(v.ScreenToOutput({123, 456}));
  EXPECT_NEAR(p.x, 123, 1e-3);
  EXPECT_NEAR(p.y, 456, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewFitTest,
                         ::testing::Values(FitCase{1080, 1920, 540, 960, 0.5f, 0, 0},
                                           FitCase{1080, 1920, 1080, 960, 0.5f, 270, 0},
                                           FitCase{1080, 1920, 540, 1200, 0.5f, 0, 120},
                                           FitCase{1080, 2400, 1080, 2400, 1, 0, 0},
                                           FitCase{1080, 2400, 540, 960, 0.4f, 54, 0}));

struct WindowCase {
  int screenW, screenH;
  SDL_Rect desktop;
  int w, h;
};

class WindowSizeTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowSizeTest, ShowsPhoneScreensAtAComfortableSizeThatFitsTheDesktop) {
  const WindowCase& c = GetParam();
  const SDL_Point size = Window::InitialSize(c.screenW, c.screenH, c.desktop);
  EXPECT_EQ(size.x, c.w);
  EXPECT_EQ(size.y, c.h);
}

// Each size keeps the screen's proportions: on the small desktop 414 / 1080 equals 736 / 1920.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowSizeTest,
    ::testing::Values(WindowCase{1080, 1920, {0, 0, 2560, 1400}, 540, 960},  // half size
                      WindowCase{1080, 2400, {0, 0, 2560, 1400}, 432, 960},  // a tall phone
                      WindowCase{540, 960, {0, 0, 2560, 1400}, 540, 960},    // one to one
                      WindowCase{1080, 1920, {0, 0, 1280, 800}, 414, 736},   // small desktop
                      WindowCase{1080, 2400, {0, 0, 0, 0}, 432, 960}));      // no display info

TEST(ShapeRaster, RoundedRectCoversItsInsideAndClearsItsCorners) {
  EXPECT_FLOAT_EQ(RoundedRectCoverage(50, 50, 100, 100, 20), 1);
  // Sample points are pixel centres, so 0.5 is the first pixel inside an edge and -0.5 the nearest
  // one outside.
  EXPECT_FLOAT_EQ(RoundedRectCoverage(0.5f, 0.5f, 100, 100, 20), 0);
  EXPECT_FLOAT_EQ(RoundedRectCoverage(0.5f, 50, 100, 100, 20), 1);  // straight edge
  EXPECT_FLOAT_EQ(RoundedRectCoverage(-0.5f, 50, 100, 100, 20), 0);
  // The pixel through which the arc runs is partly covered.
  const float onArc = RoundedRectCoverage(20 - 14.14f, 20 - 14.14f, 100, 100, 20);
  // 14.14 is 20 × cos 45°, so the point lies on the arc, 20 from the corner's centre at (20, 20).
  EXPECT_GT(onArc, 0.2f);
  EXPECT_LT(onArc, 0.8f);
  // A radius larger than the shape makes a pill, not a mess.
  EXPECT_FLOAT_EQ(RoundedRectCoverage(50, 10, 100, 20, 500), 1);
}

TEST(ShapeRaster, OutlineIsAHollowRing) {
  constexpr int kSize = 40;
  std::vector<std::uint32_t> px(kSize * kSize);
  RasterRoundedRect(px.data(), kSize, kSize, kSize, 8, 4);
  auto alpha = [&](int x, int y) { return px[static_cast<std::size_t>(y * kSize + x)] >> 24; };
  EXPECT_EQ(alpha(20, 20), 0u);   // the middle is empty
  EXPECT_EQ(alpha(20, 1), 255u);  // inside the ring's width
  EXPECT_EQ(alpha(20, 6), 0u);    // past it
  EXPECT_EQ(alpha(0, 0), 0u);     // the rounded corner
  EXPECT_EQ(px[static_cast<std::size_t>(20 * kSize + 1)] & 0xFFFFFFu, 0xFFFFFFu);  // white
}

TEST(SizeTracker, SettledSizesAreExactAndChangingOnesStepped) {
  SizeTracker t;
  int element = 0;
  EXPECT_FALSE(t.Animating(&element, 100, 1));
  EXPECT_FALSE(t.Animating(&element, 100, 2));
  EXPECT_TRUE(t.Animating(&element, 110, 3));
  EXPECT_TRUE(t.Animating(&element, 120, 4));
  EXPECT_TRUE(t.Animating(&element, 120, 5));
  // The last change came at frame 4. Seeing 120 again at frame 5 does not restart the wait, so it
  // is counted from 4.
  EXPECT_FALSE(t.Animating(&element, 120, 4 + SizeTracker::kSettleFrames));
  // Steps cover every size from above with few distinct values.
  std::vector<float> steps;
  for (float s = 9; s < 2000; s += 3) {
    const float step = SizeTracker::Step(s);
    EXPECT_GE(step, s);
    EXPECT_LT(step, s * 1.13f + 1);
    // Adds an entry whenever the step differs from the one before, so the list is never shorter
    // than the number of distinct steps.
    if (steps.empty() || steps.back() != step) steps.push_back(step);
  }
  EXPECT_LT(steps.size(), 60u);
}

}  // namespace
}  // namespace frontend
