#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "frontend_fixture.h"

namespace frontend::testing {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;

// A translucent colour laid over everything below it (a glow, a dimmer) may be folded into the
// colours of what lies below; the picture must be the one blending would give.
struct LaidOverCase {
  const char* what;
  Color over;
};

class LaidOverTest : public ::testing::WithParamInterface<LaidOverCase>, public FrontendTest {};

Rgba Blend(Rgba under, Color over) {
  auto mix = [&](int u, float o) {
    return static_cast<int>(std::lround(u * (1 - over.a) + o * 255 * over.a));
  };
  return {mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b), 255};
}

// A picture of two opaque stripes, orange then green: nothing can fold a colour into it until
// a baked copy is made.
const engine::Sprite* AddStripes(engine::Engine& engine) {
  return engine.assets().AddSprite(
      {"Stripes",
       {100, 100},
       "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
       "<rect width='50' height='100' fill='#E69F00'/><rect x='50' width='50' height='100' "
       "fill='#009E73'/></svg>"});
}

// A plain opaque orange picture.
const engine::Sprite* AddOrange(engine::Engine& engine) {
  return engine.assets().AddSprite(
      {"Orange",
       {100, 100},
       "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
       "<rect width='100' height='100' fill='#E69F00'/></svg>"});
}

TEST_P(LaidOverTest, ShowsWhatBlendingWouldShow) {
  const Color over = GetParam().over;
  Box("Background", {0, 0}, {0, 0}, Color::FromHex(0x10121A)).transform().Stretch();
  Box("Card", {0, 500}, {500, 300}, Color::FromHex(0x56B4E9)).GetComponent<Image>()->cornerRadius =
      60;
  const engine::Sprite* stripes = AddStripes(engine_);
  Image& picture = *Box("Picture", {0, -300}, {400, 400}, Color(1, 1, 0.5f)).GetComponent<Image>();
  picture.sprite = stripes;
  GameObject& label = engine_.world().CreateObject("Label", canvas_);
  label.transform().SetFixed({0, 100}, {900, 200});
  auto& text = label.AddComponent<engine::Text>();
  text.SetText("WWWW");
  text.SetFontSize(160);
  text.color = Color::FromHex(0xF0E442);

  const int points[][2] = {{20, 20}, {540, 460}, {300, 1260}, {700, 1260}, {540, 1700}};
  Draw();
  Rgba before[5];
  for (int i = 0; i < 5; ++i)
    before[i] = At(points[i][0], points[i][1]);
  // Some glyph pixel too: the brightest along the label's middle row.
  int glyphX = 0;
  for (int x = 100; x < 980; ++x) {
    if (At(x, 860).r > At(glyphX, 860).r) glyphX = x;
  }
  const Rgba glyphBefore = At(glyphX, 860);
  ASSERT_GT(glyphBefore.r, 200);

  Box("Over", {0, 0}, {0, 0}, over).transform().Stretch();
  for (int frame = 0; frame < 3; ++frame) {  // a held colour is folded from its second frame
    Draw();
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(At(points[i][0], points[i][1]).Near(Blend(before[i], over), 2))
          << GetParam().what << " frame " << frame << " at " << points[i][0] << "," << points[i][1]
          << ": " << At(points[i][0], points[i][1]) << " against " << Blend(before[i], over);
    }
    EXPECT_TRUE(At(glyphX, 860).Near(Blend(glyphBefore, over), 2)) << GetParam().what;
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, LaidOverTest,
                         ::testing::Values(LaidOverCase{"glow", {0.34f, 0.7f, 0.91f, 0.04f}},
                                           LaidOverCase{"dimmer", {0.02f, 0.03f, 0.06f, 0.72f}},
                                           LaidOverCase{"half white", {1, 1, 1, 0.5f}}));

// A picture whose copy with the colour baked in is not made yet (its size just changed, as a
// moving tile of the menu's pattern does) takes the colour on its own, right after it; what
// lies over it has the colour folded in already, so the order must give blending's picture.
TEST_F(FrontendTest, AColourOverAPictureNotYetBakedShowsWhatBlendingWouldShow) {
  const Color background = Color::FromHex(0x10121A);
  Box("Background", {0, 0}, {0, 0}, background).transform().Stretch();
  const engine::Sprite* stripes = AddStripes(engine_);
  GameObject& picture = Box("Picture", {0, 0}, {400, 400}, Color::White());
  picture.GetComponent<Image>()->sprite = stripes;
  const Color veil{0.34f, 0.7f, 0.91f, 0.5f};
  Box("Veil", {-150, 100}, {100, 100}, veil);
  const Color glow{1, 1, 1, 0.3f};
  Box("Glow", {0, 0}, {0, 0}, glow).transform().Stretch();
  const Rgba stripe{0xE6, 0x9F, 0x00, 255};
  for (int frame = 0; frame < 4; ++frame) {
    // Two pixels a frame keeps the picture on whole pixels.
    const float size = 400 + 2 * static_cast<float>(frame);
    picture.transform().SetFixed({0, 0}, {size, size});
    Draw();
    EXPECT_TRUE(At(400, 1100).Near(Blend(stripe, glow), 2))
        << "frame " << frame << ": " << At(400, 1100) << " against " << Blend(stripe, glow);
    EXPECT_TRUE(At(390, 860).Near(Blend(Blend(stripe, veil), glow), 2))
        << "frame " << frame << ": " << At(390, 860) << " against "
        << Blend(Blend(stripe, veil), glow);
    EXPECT_TRUE(At(100, 100).Near(Blend({0x10, 0x12, 0x1A, 255}, glow), 2))
        << "frame " << frame << ": " << At(100, 100);
  }
}

// A translucent box smaller than the background under it (a fading button) tints only itself.
TEST_F(FrontendTest, ASmallTranslucentBoxLeavesTheBackgroundAroundItAlone) {
  const Color background = Color::FromHex(0x10121A);
  Box("Background", {0, 0}, {0, 0}, background).transform().Stretch();
  const Color over{0.34f, 0.7f, 0.91f, 0.3f};
  Box("Button", {0, 0}, {400, 200}, over);
  for (int frame = 0; frame < 3; ++frame) {  // a held colour is considered from its second frame
    Draw();
    EXPECT_TRUE(At(20, 20).Near({0x10, 0x12, 0x1A, 255}, 1))
        << "frame " << frame << ": " << At(20, 20);
    EXPECT_TRUE(At(540, 960).Near(Blend({0x10, 0x12, 0x1A, 255}, over), 2))
        << "frame " << frame << ": " << At(540, 960);
  }
}

// Under a panel's full-screen dimmer the layer below is held as it was once the dimmer is at
// rest: drawn once into a texture (the same pixels as blending it frame by frame), copied from
// then on, so its animations cost nothing and a panel at rest is a still screen. The panel
// above stays live, and the layer shows its current state again once the dimmer is gone.
TEST_F(FrontendTest, APanelAtRestHoldsWhatLiesUnderItsDimmer) {
  Box("Background", {0, 0}, {0, 0}, Color::FromHex(0x10121A)).transform().Stretch();
  const engine::Sprite* stripes = AddStripes(engine_);
  // A picture changing colour every frame: nothing can fold a dimmer into it.
  GameObject& pulse = Box("Pulse", {0, 400}, {400, 400}, Color::White());
  pulse.GetComponent<Image>()->sprite = stripes;
  GameObject& label = engine_.world().CreateObject("Label", canvas_);
  label.transform().SetFixed({0, -400}, {900, 200});
  auto& text = label.AddComponent<engine::Text>();
  text.SetText("WWWW");
  text.SetFontSize(160);
  text.color = Color::FromHex(0xF0E442);
  GameObject& dimmer = Box("Dimmer", {0, 0}, {0, 0}, {0.02f, 0.03f, 0.06f, 0.72f});
  dimmer.transform().Stretch();
  GameObject& panel = Box("Panel", {0, 0}, {600, 300}, Color::FromHex(0x56B4E9), &dimmer);
  auto pixels = [&] {
    std::vector<std::uint32_t> all;
    for (int y = 0; y < 1920; y += 3)
      for (int x = 0; x < 1080; x += 3)
        all.push_back(renderer_->PixelAt(x, y) & 0xFFFFFF);
    return all;
  };
  auto changed = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
      n += a[i] != b[i];
    return n;
  };

  int frame = 0;
  auto animate = [&] {
    ++frame;
    pulse.GetComponent<Image>()->color = Color(1, frame % 2 == 0 ? 0.5f : 1.0f, 1);
    pulse.transform().SetFixed({static_cast<float>(10 * (frame % 3)), 400}, {400, 400});
  };

  animate();
  Draw();  // the dimmer is new: blended as it is
  EXPECT_FALSE(renderer_->ui().heldUnderlay());
  animate();
  Draw();  // at rest: what lies under it is captured
  EXPECT_TRUE(renderer_->ui().heldUnderlay());
  const auto held = pixels();
  renderer_.reset();  // fresh caches: the same frame blended pixel by pixel
  Draw();
  EXPECT_FALSE(renderer_->ui().heldUnderlay());
  EXPECT_EQ(changed(pixels(), held), 0u) << "the held picture is the blended one";

  animate();
  Draw();
  ASSERT_TRUE(renderer_->ui().heldUnderlay());
  const Rgba pulseHeld = At(440, 560);
  for (int i = 0; i < 3; ++i) {
    animate();
    Draw();
    EXPECT_FALSE(renderer_->ui().drewLastFrame()) << "frame " << frame;
  }
  EXPECT_TRUE(At(440, 560).Near(pulseHeld, 0));

  panel.GetComponent<Image>()->color = Color(1, 0, 0);
  Draw();
  EXPECT_TRUE(renderer_->ui().drewLastFrame());
  EXPECT_TRUE(At(540, 960).Near({255, 0, 0, 255})) << At(540, 960);
  EXPECT_TRUE(At(440, 560).Near(pulseHeld, 0)) << At(440, 560) << " against " << pulseHeld;

  dimmer.SetActive(false);
  Draw();
  EXPECT_FALSE(renderer_->ui().heldUnderlay());
  const auto live = pixels();
  renderer_.reset();  // fresh caches: the layer as it now is
  Draw();
  EXPECT_EQ(changed(pixels(), live), 0u) << "the layer shows its current state";
}

// One panel's dimmer closing as another of the same colour opens (a prompt over the menu after
// the pause menu over the game) lies over another layer: the first one's picture is not shown.
TEST_F(FrontendTest, AnotherPanelsDimmerDoesNotShowTheFirstOnesLayer) {
  const Color dim{0.02f, 0.03f, 0.06f, 0.72f};
  GameObject& game = Box("Game", {0, 0}, {0, 0}, Color::FromHex(0x56B4E9));
  game.transform().Stretch();
  GameObject& menu = Box("Menu", {0, 0}, {0, 0}, Color::FromHex(0xE69F00));
  menu.transform().Stretch();
  menu.SetActive(false);
  GameObject& pause = Box("PauseDimmer", {0, 0}, {0, 0}, dim);
  pause.transform().Stretch();
  GameObject& prompt = Box("PromptDimmer", {0, 0}, {0, 0}, dim);
  prompt.transform().Stretch();
  prompt.SetActive(false);
  const engine::Sprite* orange = AddOrange(engine_);
  // Under the dimmers, a picture changing colour every frame, so none is folded.
  GameObject& pulse = Box("Pulse", {0, 400}, {400, 400}, Color::White());
  pulse.GetComponent<Image>()->sprite = orange;
  pulse.SetSiblingIndex(2);
  for (int frame = 0; frame < 3; ++frame) {
    pulse.GetComponent<Image>()->color = Color(1, frame % 2 == 0 ? 0.5f : 1.0f, 1);
    Draw();
  }
  ASSERT_TRUE(renderer_->ui().heldUnderlay());

  game.SetActive(false);
  menu.SetActive(true);
  pause.SetActive(false);
  prompt.SetActive(true);
  Draw();
  EXPECT_FALSE(renderer_->ui().heldUnderlay());
  const Rgba expected = Blend({0xE6, 0x9F, 0x00, 255}, dim);
  EXPECT_TRUE(At(40, 1800).Near(expected)) << At(40, 1800) << " against " << expected;
}

// What lies under a fading dimmer, or under a faint full-screen glow (the menu's own), is never
// held: each frame blends it as it now is.
struct UnheldCase {
  const char* what;
  float alpha;  // of the first frame
  float fade;   // alpha added each frame
};

class UnheldTest : public ::testing::WithParamInterface<UnheldCase>, public FrontendTest {};

TEST_P(UnheldTest, BlendsTheLayerAsItNowIs) {
  const UnheldCase& c = GetParam();
  Box("Background", {0, 0}, {0, 0}, Color::FromHex(0x10121A)).transform().Stretch();
  const engine::Sprite* orange = AddOrange(engine_);
  GameObject& pulse = Box("Pulse", {0, 400}, {400, 400}, Color::White());
  pulse.GetComponent<Image>()->sprite = orange;
  GameObject& over = Box("Over", {0, 0}, {0, 0}, {0, 0, 0, 0});
  over.transform().Stretch();
  for (int frame = 0; frame < 4; ++frame) {
    const float green = 1 - 0.2f * static_cast<float>(frame);
    const Color colour{0, 0, 0, c.alpha + c.fade * static_cast<float>(frame)};
    pulse.GetComponent<Image>()->color = Color(1, green, 1);
    over.GetComponent<Image>()->color = colour;
    Draw();
    EXPECT_FALSE(renderer_->ui().heldUnderlay()) << c.what << " frame " << frame;
    const Rgba expected =
        Blend({0xE6, static_cast<int>(std::lround(0x9F * green)), 0, 255}, colour);
    EXPECT_TRUE(At(540, 560).Near(expected, 3))
        << c.what << " frame " << frame << ": " << At(540, 560) << " against " << expected;
  }
}

INSTANTIATE_TEST_SUITE_P(Layers, UnheldTest,
                         ::testing::Values(UnheldCase{"fading dimmer", 0.2f, 0.1f},
                                           UnheldCase{"faint glow", 0.04f, 0}));

// A frame whose drawing is the same as the last one is not drawn again; any change is.
TEST_F(FrontendTest, OnlyAChangedFrameIsDrawnAgain) {
  GameObject& card = Box("Card", {0, 0}, {400, 300}, Color::White());
  card.GetComponent<Image>()->cornerRadius = 40;
  Draw();
  EXPECT_TRUE(renderer_->ui().drewLastFrame());
  Draw();
  EXPECT_FALSE(renderer_->ui().drewLastFrame());
  card.GetComponent<Image>()->color = Color(1, 0, 0);
  Draw();
  EXPECT_TRUE(renderer_->ui().drewLastFrame());
  EXPECT_TRUE(At(540, 960).Near({255, 0, 0, 255})) << At(540, 960);
  card.transform().SetFixed({1, 0}, {400, 300});
  Draw();
  EXPECT_TRUE(renderer_->ui().drewLastFrame());
  Draw();
  EXPECT_FALSE(renderer_->ui().drewLastFrame());
}

}  // namespace
}  // namespace frontend::testing

namespace frontend::testing {
namespace {

// Glyphs share an atlas per size that grows as new glyphs come: a label drawn before the atlas
// grew (wider, taller, new pages) must look the same after.
TEST_F(FrontendTest, ALabelLooksTheSameAfterItsAtlasGrew) {
  GameObject& o = engine_.world().CreateObject("Label", canvas_);
  o.transform().SetFixed({0, 600}, {1000, 200});
  auto& label = o.AddComponent<engine::Text>();
  label.SetText("Ag");
  label.SetFontSize(90);
  label.color = engine::Color::White();
  Draw();
  std::vector<std::uint32_t> before;
  for (int y = 260; y < 460; ++y)
    for (int x = 240; x < 840; ++x)
      before.push_back(renderer_->PixelAt(x, y));

  GameObject& more = engine_.world().CreateObject("More", canvas_);
  more.transform().SetFixed({0, -300}, {1080, 1200});
  auto& many = more.AddComponent<engine::Text>();
  many.SetFontSize(90);
  std::string text;
  for (char c = '!'; c <= '~'; ++c)
    text += c;
  many.SetText(text);
  Draw();
  o.SetActive(false);
  Draw();
  o.SetActive(true);
  more.SetActive(false);
  Draw();
  std::size_t i = 0, changed = 0;
  for (int y = 260; y < 460; ++y)
    for (int x = 240; x < 840; ++x)
      changed += renderer_->PixelAt(x, y) != before[i++];
  EXPECT_EQ(changed, 0u);
}

// A label squeezed across (its copies scale) is drawn from a second texture of its atlas page;
// a glyph that joins the page after that texture was made must show in it too, as it does when
// the page is new.
TEST_F(FrontendTest, AScaledLabelShowsGlyphsAddedToItsPageLater) {
  auto label = [&](const char* name, const char* text, float y) -> GameObject& {
    GameObject& o = engine_.world().CreateObject(name, canvas_);
    o.transform().SetFixed({0, y}, {1000, 200});
    o.transform().localScale = {0.8f, 1, 1};
    auto& t = o.AddComponent<engine::Text>();
    t.SetText(text);
    t.SetFontSize(90);
    t.color = engine::Color::White();
    return o;
  };
  auto region = [&] {
    std::vector<std::uint32_t> pixels;
    for (int y = 860; y < 1060; ++y)
      for (int x = 240; x < 840; ++x)
        pixels.push_back(renderer_->PixelAt(x, y));
    return pixels;
  };
  GameObject& first = label("First", "Ag", 600);
  Draw();
  label("Later", "xyz", 0);
  Draw();
  const std::vector<std::uint32_t> afterwards = region();
  first.SetActive(false);
  renderer_.reset();  // fresh caches: the page made with these glyphs from the start
  Draw();
  const std::vector<std::uint32_t> fresh = region();
  ASSERT_EQ(afterwards.size(), fresh.size());
  std::size_t lit = 0, changed = 0;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    lit += (fresh[i] & 0xFFFFFF) != 0;
    changed += afterwards[i] != fresh[i];
  }
  EXPECT_GT(lit, 1000u) << "the later label is drawn";
  EXPECT_EQ(changed, 0u);
}

}  // namespace
}  // namespace frontend::testing
