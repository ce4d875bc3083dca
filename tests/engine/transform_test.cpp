/*
 * Checks how anchors, pivot, size, scale and tilt turn into a rectangle on the canvas, and how the
 * canvas maps to screen pixels. Canvas coordinates have their origin in the centre with y upwards,
 * and a Rect holds its lower left corner and size. Most tests hang objects under a stretched root
 * of 1080 x 1920 and compare worldRect with figures worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace engine::testing {
namespace {

class TransformTest : public EngineTest {};

TEST_F(TransformTest, CanvasIsReferenceHeightTallAndFollowsScreenAspect) {
  // The height is fixed at 1920 units, so a unit is 2400 / 1920 = 1.25 pixels here and the width
  // is 1080 / 1.25 = 864.
  engine_.screen() = {1080, 2400};
  EXPECT_FLOAT_EQ(engine_.screen().CanvasSize().x, 864);
  EXPECT_FLOAT_EQ(engine_.screen().CanvasSize().y, 1920);
  engine_.screen() = {540, 960};
  EXPECT_FLOAT_EQ(engine_.screen().CanvasSize().x, 1080);
  EXPECT_FLOAT_EQ(engine_.screen().PixelsPerUnit(), 0.5f);
}

TEST_F(TransformTest, StretchedRootFillsTheScreen) {
  GameObject& root = world().CreateObject("Canvas");
  root.transform().Stretch();
  const Rect r = root.transform().worldRect();
  EXPECT_EQ(r, (Rect{-540, -960, 1080, 1920}));
  EXPECT_EQ(engine_.screen().CanvasRectToScreen(r), (Rect{0, 0, 1080, 1920}));
}

TEST_F(TransformTest, AnchorsPivotAndMarginsPlaceAChild) {
  GameObject& root = world().CreateObject("Canvas");
  root.transform().Stretch();
  GameObject& bar = world().CreateObject("TopBar", &root);
  bar.transform().anchorMin = {0, 1};
  bar.transform().anchorMax = {1, 1};
  bar.transform().pivot = {0.5f, 1};
  bar.transform().sizeDelta = {-40, 200};  // 20 in from each side, 200 tall
  // The pivot is the bar's top edge, 10 below the root's top at 960. That puts the top at 950 and
  // the bottom at 750; the width is 1080 - 40 = 1040.
  bar.transform().anchoredPosition = {0, -10};
  EXPECT_EQ(bar.transform().worldRect(), (Rect{-520, 750, 1040, 200}));

  GameObject& inset = world().CreateObject("Inset", &root);
  // The margins are left, bottom, right and top: 1080 - 10 - 30 = 1040 wide and 1920 - 20 - 40 =
  // 1860 high.
  inset.transform().Stretch(10, 20, 30, 40);
  EXPECT_EQ(inset.transform().worldRect(), (Rect{-530, -940, 1040, 1860}));
}

TEST_F(TransformTest, ScaleAndFlipSquashMultiplyDownTheTree) {
  GameObject& root = world().CreateObject("Canvas");
  root.transform().Stretch();
  GameObject& panel = world().CreateObject("Panel", &root);
  panel.transform().SetFixed({100, 0}, {400, 400});
  panel.transform().localScale = {0.5f, 0.5f, 1};
  GameObject& cell = world().CreateObject("Cell", &panel);
  cell.transform().SetFixed({100, 100}, {100, 100});
  cell.transform().localEulerAngles = {60, 0, 0};  // cos 60 = 0.5 squash in y
  // The panel's scale halves the cell's offset too, so its centre lies at 100 + 50 = 150 and 50.
  // The height is halved twice, by the scale and by the tilt: 100 to 25.
  const Rect r = cell.transform().worldRect();
  EXPECT_NEAR(r.x, 100 + 50 - 25, 1e-3);
  EXPECT_NEAR(r.w, 50, 1e-3);
  EXPECT_NEAR(r.h, 25, 1e-3);
  EXPECT_NEAR(cell.transform().position().y, 50, 1e-3);
}

TEST_F(TransformTest, SettingWorldPositionMovesThePivotThere) {
  GameObject& root = world().CreateObject("Canvas");
  root.transform().Stretch();
  GameObject& bg = world().CreateObject("Background", &root);
  bg.transform().localScale = {2, 2, 1};
  GameObject& layer = world().CreateObject("Layer", &bg);
  // The parent doubles distances, so a world height of 360 is stored as an anchored 180.
  layer.transform().SetPosition({0, 360, 0});
  EXPECT_NEAR(layer.transform().position().y, 360, 1e-3);
  EXPECT_NEAR(layer.transform().anchoredPosition.y, 180, 1e-3);
}

}  // namespace
}  // namespace engine::testing
