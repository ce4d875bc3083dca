/*
 * Builds small scenes of UI objects in an engine, draws them off screen and checks chosen pixels
 * against the expected colours. A test adds objects with Box or CreateObject, changes their
 * components, calls Draw, and then reads the picture through At or PixelAt; a change made after a
 * Draw needs another Draw to be seen. ScreenRect and CanvasToScreen turn layout positions into
 * pixels, with y pointing down. The fixed coordinates rest on a screen whose centre is 540, 960,
 * while the hit test takes its screen size from its case. Two tests compare cachedTextures between
 * frames instead of colours.
 */
#include <gtest/gtest.h>

#include "engine/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "frontend/shape_raster.h"
#include "frontend_fixture.h"

namespace frontend::testing {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Vec2;

// What a pixel holds where nothing was drawn, so Near(kBlack) below means clear.
const Rgba kBlack{0, 0, 0, 255};
const Rgba kWhite{255, 255, 255, 255};

// Hit rectangles and drawn rectangles agree: every pixel whose centre the event system counts as
// inside the object is drawn in its colour, and the pixels around it are not.
struct RectCase {
  int width, height;
  Vec2 at, size;
};

class HitRectTest : public ::testing::WithParamInterface<RectCase>, public FrontendTest {
 protected:
  // GetParam is static and gtest sets the case before it builds the fixture, so the base class can
  // already be given the screen size here.
  HitRectTest() : FrontendTest(GetParam().width, GetParam().height) {}
};

TEST_P(HitRectTest, DrawnPixelsAreExactlyTheOnesThatHitTheObject) {
  const RectCase& c = GetParam();
  const Color color = Color::FromHex(0x56B4E9);
  GameObject& box = Box("Box", c.at, c.size, color);
  Draw();
  const engine::Rect r = ScreenRect(box);
  // The probes start two pixels outside the box and end two beyond it. For a box from x 300 to
  // 780, x0 is 298 and x1 is 782, so the columns read are 298 to 302, 540 and 778 to 782: both
  // edges, the middle and some clear ground.
  const int x0 = static_cast<int>(std::floor(r.x)) - 2, x1 = static_cast<int>(r.x + r.w) + 2;
  const int y0 = static_cast<int>(std::floor(r.y)) - 2, y1 = static_cast<int>(r.y + r.h) + 2;
  // The border band around both edges on each axis, where rounding could disagree.
  for (int y :
       {y0, y0 + 1, y0 + 2, y0 + 3, y0 + 4, (y0 + y1) / 2, y1 - 4, y1 - 3, y1 - 2, y1 - 1, y1}) {
    for (int x :
         {x0, x0 + 1, x0 + 2, x0 + 3, x0 + 4, (x0 + x1) / 2, x1 - 4, x1 - 3, x1 - 2, x1 - 1, x1}) {
      const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const bool hit = engine_.eventSystem().Raycast(centre) == &box;
      // Comparing the two booleans fails both ways, for a hit pixel left undrawn and for a drawn
      // pixel that does not hit. With a left edge at 300.4, pixel 300 has its centre at 300.5, so
      // it hits and must show the full colour, not a blend.
      EXPECT_EQ(At(x, y).Near(Rgba::FromColor(color)), hit) << "pixel " << x << "," << y;
    }
  }
}

// Three 9:16 screens of different sizes and one taller screen. The fractional offsets and sizes
// put edges between pixels, where drawing and hit testing could round differently.
INSTANTIATE_TEST_SUITE_P(Screens, HitRectTest,
                         ::testing::Values(RectCase{1080, 1920, {0, 0}, {480, 140}},
                                           RectCase{1080, 1920, {-311.3f, 512.7f}, {201.1f, 99.9f}},
                                           RectCase{1080, 2400, {13, -7}, {333, 211}},
                                           RectCase{540, 960, {100.25f, -640.4f}, {321, 77.7f}},
                                           RectCase{720, 1280, {-300, 900}, {123.4f, 56.7f}}));

TEST_F(FrontendTest, RoundedCornerIsClearAndItsEdgeAntiAliased) {
  GameObject& box = Box("Card", {0, 0}, {400, 400}, Color::White());
  box.GetComponent<Image>()->cornerRadius = 100;
  Draw();
  const engine::Rect r = ScreenRect(box);
  const int left = static_cast<int>(r.x), top = static_cast<int>(r.y);
  // The arc's centre is 100 pixels in on both axes, so this pixel's centre lies about 141 away
  // from it, well past the radius of 100.
  EXPECT_TRUE(At(left, top).Near(kBlack)) << At(left, top);
  EXPECT_TRUE(At(left + 200, top + 200).Near(kWhite));
  EXPECT_TRUE(At(left + 200, top).Near(kWhite));  // straight edges are not rounded
  // Along the diagonal of the corner the edge passes through partly covered pixels.
  int partial = 0;
  // The arc crosses the diagonal about 29.3 pixels in (100 - 100 / sqrt 2), so 60 steps lead from
  // clear ground into the solid face. Pixel 29 has its centre 99.7 from the arc's centre, close
  // enough to the radius to be partly covered.
  for (int d = 0; d < 60; ++d) {
    const int v = At(left + d, top + d).r;
    if (v > 20 && v < 235) ++partial;
  }
  EXPECT_GE(partial, 1);
}

// A rounded shape too low for a nine-slice tile (a slider's bar) is drawn from one tile of its
// height whatever its width; every pixel must be what the full-size raster would give.
struct LowBarCase {
  int width, height;
  float radius;
};
class LowBarTest : public FrontendTest, public ::testing::WithParamInterface<LowBarCase> {};

TEST_P(LowBarTest, IsTheFullRastersPicture) {
  const LowBarCase bar = GetParam();
  // Odd sizes centred half a pixel off, so the edges fall on whole pixels.
  const Vec2 at{static_cast<float>(bar.width % 2) / 2, static_cast<float>(bar.height % 2) / 2};
  // For a width of 277, at.x is 0.5 and half the width is 138.5, so the left edge lies exactly 138
  // pixels left of the screen's centre.
  GameObject& box = Box("Bar", at, {static_cast<float>(bar.width), static_cast<float>(bar.height)},
                        Color::White());
  box.GetComponent<Image>()->cornerRadius = bar.radius;
  Draw();
  const engine::Rect r = ScreenRect(box);
  // The loops below step through the bar in screen pixels, which needs one canvas unit to be one
  // pixel and the size to be exact; otherwise the comparison would mean nothing, so the test
  // stops.
  ASSERT_EQ(r.w, static_cast<float>(bar.width));
  ASSERT_EQ(r.h, static_cast<float>(bar.height));
  const int left = static_cast<int>(r.x), top = static_cast<int>(r.y);
  int wrong = 0;
  for (int y = 0; y < bar.height; ++y) {
    for (int x = 0; x < bar.width; ++x) {
      // Coverage is asked for at the pixel's centre, in coordinates that start at the bar's own
      // corner.
      const float c = RoundedRectCoverage(
          static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, static_cast<float>(bar.width),
          static_cast<float>(bar.height), bar.radius);
      // White over black makes the red channel the coverage itself: 0.5 becomes 128.
      const int expected = static_cast<int>(std::lround(c * 255));
      // One step of difference is left for rounding in the blend.
      if (std::abs(At(left + x, top + y).r - expected) > 1) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The last two radii are half the height, giving fully round ends; the first two are a little
// less, which leaves a short straight piece at each end. The 277 by 9 bar is odd on both axes.
INSTANTIATE_TEST_SUITE_P(Widths, LowBarTest,
                         ::testing::Values(LowBarCase{300, 10, 4.5f}, LowBarCase{277, 9, 4.25f},
                                           LowBarCase{40, 8, 4}, LowBarCase{1000, 12, 6}));

TEST_F(FrontendTest, CanvasGroupAlphaMultipliesDownTheTree) {
  GameObject& outer = Box("Outer", {0, 0}, {600, 600}, Color::Clear());
  outer.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
  GameObject& inner = Box("Inner", {0, 0}, {400, 400}, Color::Clear(), &outer);
  inner.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
  Box("Face", {0, 0}, {200, 200}, Color::White(), &inner);
  Draw();
  // The face's alpha is 0.5 * 0.5 = 0.25, and 0.25 * 255 is about 64 over black. If only the
  // nearest group counted, this would be 128. The two boxes that carry the groups are clear and
  // add no colour.
  EXPECT_TRUE(At(540, 960).Near({64, 64, 64, 255}, 3)) << At(540, 960);
}

TEST_F(FrontendTest, HigherSortingOrderDrawsOnTopAndEqualOrdersKeepCreationOrder) {
  // Each object has no parent and carries a Canvas of its own, so the sorting orders compared are
  // those of separate roots.
  auto root = [&](const char* name, int order, Color color) -> GameObject& {
    GameObject& o = engine_.world().CreateObject(name);
    o.transform().SetFixed({0, 0}, {300, 300});
    o.AddComponent<engine::Canvas>().sortingOrder = order;
    o.AddComponent<Image>().color = color;
    return o;
  };
  root("Top", 5, Color(1, 0, 0));
  // Created after the red square and in the same place, so creation order alone would put it on
  // top; its lower sorting order must keep it under.
  root("Under", 0, Color(0, 1, 0));
  // Moved right to cover x 490 to 790, so the pixel at 480 is left to the red and green squares.
  root("LaterSameOrder", 5, Color(0, 0, 1)).transform().SetFixed({100, 0}, {300, 300});
  Draw();
  EXPECT_TRUE(At(480, 960).Near({255, 0, 0, 255})) << At(480, 960);
  EXPECT_TRUE(At(700, 960).Near({0, 0, 255, 255})) << At(700, 960);
}

TEST_F(FrontendTest, RectMaskClipsItsChildren) {
  GameObject& viewport = engine_.world().CreateObject("Viewport", canvas_);
  viewport.transform().SetFixed({0, 0}, {200, 200});
  auto& mask = viewport.AddComponent<engine::RectMask>();
  // The child spans x 140 to 940 but its mask only 440 to 640, so the pixels at 390 and 690 lie
  // inside the child and outside the mask.
  Box("Wide", {0, 0}, {800, 100}, Color(0, 0, 1), &viewport);
  Draw();
  EXPECT_TRUE(At(540, 960).Near({0, 0, 255, 255}));
  EXPECT_TRUE(At(540 + 150, 960).Near(kBlack)) << At(690, 960);
  EXPECT_TRUE(At(540 - 150, 960).Near(kBlack));
  // With the mask off, the same pixel at 690 must turn blue, which shows that the mask was what
  // hid it and that clipping follows the mask's state at each draw.
  mask.SetEnabled(false);
  Draw();
  EXPECT_TRUE(At(540 + 150, 960).Near({0, 0, 255, 255}));
}

TEST_F(FrontendTest, PressedButtonTintsItsTargetGraphic) {
  GameObject& o = Box("Button", {0, 0}, {300, 120}, Color::White());
  auto& button = o.AddComponent<engine::Button>();
  button.targetGraphic = o.GetComponent<Image>();
  // The press gets a Draw of its own before the release is pushed; with both in one frame the
  // pressed look could not be read.
  engine_.input().Push(
      engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, {540, 960}));
  Draw();
  // The face is white, so the tint shows as pressedColor itself.
  EXPECT_TRUE(At(540, 960).Near(Rgba::FromColor(button.pressedColor))) << At(540, 960);
  engine_.input().Push(
      engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, {540, 960}));
  Draw();
  EXPECT_TRUE(At(540, 960).Near(kWhite));
}

struct FillCase {
  engine::FillMethod method;
  float amount;
  Vec2 filled, empty;  // offsets from the image's centre, in pixels (y down)
};

class FillTest : public ::testing::WithParamInterface<FillCase>, public FrontendTest {};

TEST_P(FillTest, FilledImageShowsOnlyItsFillAmount) {
  const FillCase& c = GetParam();
  Image& image = *Box("Bar", {0, 0}, {400, 400}, Color::White()).GetComponent<Image>();
  image.type = engine::ImageType::Filled;
  image.fillMethod = c.method;
  image.fillAmount = c.amount;
  Draw();
  // Turns an offset from the image's centre into a screen pixel and reads it.
  auto at = [&](Vec2 d) { return At(540 + static_cast<int>(d.x), 960 + static_cast<int>(d.y)); };
  EXPECT_TRUE(at(c.filled).Near(kWhite)) << at(c.filled);
  EXPECT_TRUE(at(c.empty).Near(kBlack)) << at(c.empty);
}

// A quarter of 400 pixels fills x offsets -200 to -100, so -150 is lit and -20 is not, though half
// a fill would reach it. Vertical fills from the bottom. Radial fills clockwise from the top: a
// quarter covers the upper right, and three quarters leave just the upper left empty.
INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    ::testing::Values(FillCase{engine::FillMethod::Horizontal, 0.25f, {-150, 0}, {-20, 0}},
                      FillCase{engine::FillMethod::Vertical, 0.5f, {0, 100}, {0, -100}},
                      FillCase{engine::FillMethod::Radial360, 0.25f, {100, -100}, {-100, -100}},
                      FillCase{engine::FillMethod::Radial360, 0.75f, {-100, 100}, {-100, -100}}));

TEST_F(FrontendTest, RotationAboutZTurnsAndAboutXSquashes) {
  GameObject& turned = Box("Turned", {-250, 0}, {300, 60}, Color::White());
  turned.transform().localEulerAngles = {0, 0, 90};
  GameObject& flipped = Box("Flipped", {250, 0}, {300, 300}, Color::White());
  flipped.transform().localEulerAngles = {60, 0, 0};
  Draw();
  // Turned a quarter: tall and thin.
  EXPECT_TRUE(At(290, 960 - 120).Near(kWhite));
  // Unturned, the bar would reach from x 140 to 440 and cover this pixel at 410; turned, it is 60
  // wide and ends at 320.
  EXPECT_TRUE(At(290 + 120, 960).Near(kBlack));
  // Edge-on halfway: half as tall.
  EXPECT_TRUE(At(790, 960 - 60).Near(kWhite));
  // The cosine of 60 degrees is 0.5, so the 300 high square shows 150 high and ends 75 above its
  // centre: 60 is inside, 110 outside.
  EXPECT_TRUE(At(790, 960 - 110).Near(kBlack));
}

TEST_F(FrontendTest, TextIsDrawnInItsInkWithRichColours) {
  GameObject& o = engine_.world().CreateObject("Label", canvas_);
  o.transform().SetFixed({0, 0}, {1000, 200});
  auto& label = o.AddComponent<engine::Text>();
  label.SetFontSize(120);
  label.SetText("<color=#FF0000>RED</color> MMM");
  Draw();
  int red = 0, white = 0;
  const engine::Rect r = ScreenRect(o);
  // Every second pixel on both axes is read, a quarter of them, so 100 matches stand for about 400
  // pixels of ink. The narrow tolerance leaves out the blended edges of the letters.
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); y += 2) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); x += 2) {
      const Rgba p = At(x, y);
      if (p.Near({255, 0, 0, 255}, 8)) ++red;
      if (p.Near(kWhite, 8)) ++white;
    }
  }
  EXPECT_GT(red, 100);
  EXPECT_GT(white, 100);
}

// The ink of each character lies inside the cell that layout gave it, so hit areas, effects and
// the drawn text agree.
TEST_F(FrontendTest, GlyphsLandInTheCellsLayoutGivesThem) {
  auto label = [&](const char* text, engine::Vec2 at) -> engine::Text& {
    GameObject& o = engine_.world().CreateObject(text, canvas_);
    o.transform().SetFixed(at, {1000, 200});
    auto& t = o.AddComponent<engine::Text>();
    t.SetFontSize(150);
    t.SetText(text);
    return t;
  };
  // The labels sit 600 units apart, so neither one's ink falls in the area searched around the
  // other.
  engine::Text& word = label("HIH", {0, 300});
  engine::Text& alone = label("I", {0, -300});
  Draw();
  // Counts ink inside each character's cell (and, for a lone character, anywhere near it).
  auto ink = [&](engine::Text& text, const engine::CharacterInfo& ch, bool inside) {
    const engine::Vec2 pivot = text.transform().position().xy();
    // Corners 1 and 3 are the cell's top left and bottom right, given relative to the label's
    // pivot in canvas units; the pivot is added before the change to screen pixels.
    const Vec2 tl = engine_.screen().CanvasToScreen(pivot + ch.vertices[1]);
    const Vec2 br = engine_.screen().CanvasToScreen(pivot + ch.vertices[3]);
    int n = 0;
    for (int y = static_cast<int>(tl.y) - 30; y < static_cast<int>(br.y) + 30; ++y) {
      for (int x = static_cast<int>(tl.x) - 60; x < static_cast<int>(br.x) + 60; ++x) {
        // The cell is widened by one pixel on each side for soft edges, and 128 below counts a
        // pixel as ink from about half coverage.
        const bool in = x >= tl.x - 1 && x <= br.x + 1 && y >= tl.y - 1 && y <= br.y + 1;
        if (At(x, y).r >= 128 && in == inside) ++n;
      }
    }
    return n;
  };
  ASSERT_EQ(word.textInfo().characters.size(), 3u);
  for (const engine::CharacterInfo& ch : word.textInfo().characters) {
    // Only ink inside the cell is counted here: the search reaches 60 pixels to either side, where
    // the neighbouring letters' ink would count as outside. The lone letter below is there for
    // that second check.
    EXPECT_GT(ink(word, ch, true), 1000) << static_cast<char>(ch.character);
  }
  const engine::CharacterInfo& i = alone.textInfo().characters.at(0);
  EXPECT_GT(ink(alone, i, true), 1000);
  EXPECT_EQ(ink(alone, i, false), 0);
}

// The title shimmer animates its material's light angle; the band of light moves with it.
TEST_F(FrontendTest, MaterialLightAngleMovesALightBandAcrossTheLabel) {
  GameObject& o = engine_.world().CreateObject("Title", canvas_);
  o.transform().SetFixed({0, 0}, {1000, 200});
  auto& title = o.AddComponent<engine::Text>();
  title.SetFontSize(150);
  title.alignment = engine::TextAnchor::MiddleLeft;
  title.SetText("IIIIIIIII");
  title.material = engine_.assets().material("TitleFont");
  // Sets the angle and draws before it reads, so each call measures a fresh picture.
  auto brightness = [&](float angle) {
    title.material->SetFloat("_LightAngle", angle);
    Draw();
    const engine::Vec2 pivot = o.transform().position().xy();
    const auto& v = title.textInfo().characters.front().vertices;
    // Corners 0 and 2 are opposite, so their mean is the centre of the first character's cell.
    const Vec2 c = engine_.screen().CanvasToScreen(pivot + (v[0] + v[2]) * 0.5f);
    // The brightest of 25 pixels across the stem is taken, so the result does not hang on one
    // column.
    int brightest = 0;
    for (int dx = -12; dx <= 12; ++dx)
      brightest = std::max(brightest, At(static_cast<int>(c.x) + dx, static_cast<int>(c.y)).r);
    return brightest;
  };
  // The first character sits at the label's left edge: lit at angle 0, in shade at pi.
  const int lit = brightness(0), shaded = brightness(engine::kPi);
  EXPECT_GT(lit, 240);
  EXPECT_LT(shaded, lit - 60);
}

TEST_F(FrontendTest, ParticlesGlowAndFadeOverTheirLife) {
  GameObject& o = engine_.world().CreateObject("Sparks", canvas_);
  auto& sparks = o.AddComponent<engine::ParticleSystem>();
  // One particle without speed or gravity, with a fixed size and a life of one second, stays at
  // the centre, so a single pixel tells its whole story.
  sparks.bursts = {{0, 1}};
  sparks.minSpeed = sparks.maxSpeed = 0;
  sparks.gravity = 0;
  sparks.minLifetime = sparks.maxLifetime = 1;
  sparks.minSize = sparks.maxSize = 40;
  Frames(1);
  sparks.Play();
  // The low byte of the pixel is its blue channel.
  const int fresh = Draw().PixelAt(540, 960) & 0xFF;
  for (int i = 0; i < 80; ++i)
    Frames(1);
  // Late in its life but not over: the spark must be under a quarter of its first brightness and
  // still above zero. The 30 frames after this take it past its end.
  const int old = Draw().PixelAt(540, 960) & 0xFF;
  for (int i = 0; i < 30; ++i)
    Frames(1);
  const int gone = Draw().PixelAt(540, 960) & 0xFF;
  EXPECT_GT(fresh, 200);
  EXPECT_LT(old, fresh / 4);
  EXPECT_GT(old, 0);
  EXPECT_EQ(gone, 0);
}

// Sparks of random sizes shrink through every size in between; the dots for all of them are
// made with the first, so the rest of the firework makes no texture.
TEST_F(FrontendTest, SparksOfAnySizeFindTheirDotMadeWithTheFirst) {
  GameObject& o = engine_.world().CreateObject("Sparks", canvas_);
  auto& sparks = o.AddComponent<engine::ParticleSystem>();
  sparks.bursts = {{0, 60}, {0.3f, 60}};
  sparks.minSize = 2;
  sparks.maxSize = 30;
  Frames(1);
  sparks.Play();
  Draw();
  // Counted after the first sparks are drawn, when their dots have been made.
  const std::size_t textures = renderer_->ui().cachedTextures();
  int drawn = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    Draw();
    // Keeps the highest count, because a run in which no particle was drawn would leave the
    // texture count unchanged and pass for nothing.
    drawn = std::max(drawn, renderer_->ui().lastFrame().particles);
  }
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(renderer_->ui().cachedTextures(), textures);
}

TEST_F(FrontendTest, SpriteIsDrawnTintedAndKeepsItsAspectWhenAsked) {
  const engine::Sprite* wide = engine_.assets().AddSprite(
      {"Wide",
       {200, 100},
       "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' viewBox='0 0 200 100'>"
       "<rect width='200' height='100' fill='#ffffff'/></svg>"});
  Image& image = *Box("Picture", {0, 0}, {400, 400}, Color(1, 0.5f, 0)).GetComponent<Image>();
  // A 200 by 100 sprite in a 400 square keeps its 2:1 shape at 400 by 200, covering y 860 to 1060,
  // so y 810 stays black. Its white fill times the tint (1, 0.5, 0) gives 255, 128, 0.
  image.sprite = wide;
  image.preserveAspect = true;
  Draw();
  EXPECT_TRUE(At(540, 960).Near({255, 128, 0, 255})) << At(540, 960);
  EXPECT_TRUE(At(540, 960 - 150).Near(kBlack)) << At(540, 810);  // letterboxed inside its rect
}

TEST_F(FrontendTest, SteadyFramesMakeNoNewTextures) {
  Box("Card", {0, 300}, {400, 300}, Color::White()).GetComponent<Image>()->cornerRadius = 40;
  GameObject& o = engine_.world().CreateObject("Label", canvas_);
  o.transform().SetFixed({0, 0}, {800, 100});
  o.AddComponent<engine::Text>().SetText("Steady text");
  // The first Draw may make textures for the rounded card and the text; the five after it must
  // find them all again.
  Draw();
  const std::size_t textures = renderer_->ui().cachedTextures();
  for (int i = 0; i < 5; ++i)
    Draw();
  EXPECT_EQ(renderer_->ui().cachedTextures(), textures);
}

}  // namespace
}  // namespace frontend::testing
