/*
 * Drives a windowed game with SDL events and checks what reaches the engine and what the window
 * shows. A test pushes events into SDL's queue, and the next game_.Frame takes them in and runs
 * the engine, so nothing is checked before a Frame. ClickAt wraps this for the mouse, going from
 * game pixels to window pixels. The fixture must choose SDL's drivers before the game is
 * constructed, and the tests share its engine with the scene helpers of the base class.
 */
#include "frontend/windowed_game.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "frontend_fixture.h"

namespace frontend::testing {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Records whether the back key went down in a frame.
class BackKeyProbe : public engine::Component {
  ENGINE_COMPONENT(BackKeyProbe, engine::Component)
 public:
  int presses = 0;

 protected:
  void Update(float) override {
    // Counts frames in which the key went down, not events, so a press that lasted into a second
    // frame would show as 2.
    if (engine::Engine::Current()->input().GetKeyDown(engine::Key::Escape)) ++presses;
  }
};

// The real window loop on SDL's dummy video driver (no display, no GPU), fed with SDL events.
class WindowedGameTest : public FrontendTest {
 protected:
  static const char* Prepare() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The window's own renderer, on its own surface: the window's whole path (its view,
    // letterbox, caches) without a GPU driver.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The value means nothing; returning one lets the call stand in a member's initialiser.
    return nullptr;
  }
  WindowedGameTest() : FrontendTest(1080, 1920), prepared_(Prepare()), game_(engine_, fonts_) {}

  // A fatal failure here keeps the test body from running on a window that did not open.
  void SetUp() override { ASSERT_TRUE(game_.ok()) << game_.error(); }

  // Clicks at a game-screen pixel, through the window's mapping, and runs a frame.
  void ClickAt(Vec2 screen) {
    // Asked for at each click, since the tests resize the window in between.
    const PointerMapping m = game_.window().Mapping(1080, 1920);
    const Vec2 w = m.ScreenToWindow(screen);
    // Press and release go into the same frame, so one Frame must make a whole click of them.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(w.x);
      e.button.y = static_cast<int>(w.y);
      SDL_PushEvent(&e);
    }
    ASSERT_TRUE(game_.Frame(0.01));
  }

  // Must stay declared before game_: members are initialised in declaration order, and Prepare has
  // to set the drivers before the game opens its window.
  const char* prepared_;
  WindowedGame game_;
};

TEST_F(WindowedGameTest, ClicksReachTheButtonUnderThemAtAnyWindowSize) {
  GameObject& o = Box("Play", {-200, 500}, {300, 120}, Color::White());
  int clicks = 0;
  o.AddComponent<engine::Button>().onClick.AddPersistentListener([&] { ++clicks; });
  // Measured in the game's own pixels, so it holds for all the window sizes below.
  const engine::Rect r = ScreenRect(o);
  // The first size has the game's 9:16 shape, the second is wider and the third narrower, so the
  // picture leaves bars at the sides or above and below, which the mapping must allow for.
  for (SDL_Point size : {SDL_Point{540, 960}, SDL_Point{900, 700}, SDL_Point{300, 900}}) {
    SDL_SetWindowSize(game_.window().handle(), size.x, size.y);
    game_.Frame(0.01);
    const int before = clicks;
    ClickAt(r.Center());
    EXPECT_EQ(clicks, before + 1) << size.x << "x" << size.y;
    // Just outside the button's corner. At 300 wide the scale is about 0.28, so 20 game pixels are
    // still more than 5 window pixels, beyond what rounding to whole ones can hide.
    ClickAt({r.x - 20, r.y - 20});
    EXPECT_EQ(clicks, before + 1);
  }
}

TEST_F(WindowedGameTest, EscapeIsTheBackKeyForOneFrame) {
  auto& probe = canvas_->AddComponent<BackKeyProbe>();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  // SDL copies a pushed event, so the same variable serves again with its key unchanged. Both
  // events wait for the first Frame: the short press must still be seen, and the second Frame must
  // not see it again.
  e.type = SDL_KEYUP;
  SDL_PushEvent(&e);
  game_.Frame(0.01);
  game_.Frame(0.01);
  EXPECT_EQ(probe.presses, 1);
}

TEST_F(WindowedGameTest, LosingTheFocusOrMinimisingTellsTheGameThePlayerLeft) {
  std::vector<bool> heard;
  const engine::Subscription listening =
      engine_.platform().onFocusChanged.Add([&](bool focused) { heard.push_back(focused); });
  // Each event gets its own Frame, so the four changes are heard one by one and in order.
  for (Uint8 window : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                       SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = window;
    e.window.windowID = SDL_GetWindowID(game_.window().handle());
    SDL_PushEvent(&e);
    ASSERT_TRUE(game_.Frame(0.01));
  }
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true}));
}

TEST_F(WindowedGameTest, TextInputRunsWhileAFieldHasFocusAndTypesIntoIt) {
  GameObject& o = Box("Name", {0, 0}, {600, 100}, Color::White());
  auto& field = o.AddComponent<engine::InputField>();
  GameObject& textObject = engine_.world().CreateObject("Text", &o);
  textObject.transform().Stretch();
  field.textComponent = &textObject.AddComponent<engine::Text>();
  game_.Frame(0.01);
  EXPECT_FALSE(SDL_IsTextInputActive());

  ClickAt(ScreenRect(o).Center());
  EXPECT_TRUE(field.isFocused());
  EXPECT_TRUE(SDL_IsTextInputActive());
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The text is UTF-8, with the last letter taking two bytes, so this also shows that it arrives
  // whole.
  SDL_strlcpy(e.text.text, "Zoë", sizeof e.text.text);
  SDL_PushEvent(&e);
  game_.Frame(0.01);
  EXPECT_EQ(field.text(), "Zoë");

  // The field covers x 240 to 840 and y 910 to 1010, far from this corner.
  ClickAt({10, 10});  // elsewhere: the edit ends
  EXPECT_FALSE(field.isFocused());
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowedGameTest, WindowShowsTheSamePictureAsAScreenshot) {
  Box("Card", {0, 200}, {500, 300}, Color::FromHex(0xCC79A7))
      .GetComponent<engine::Image>()
      ->cornerRadius = 60;
  GameObject& label = engine_.world().CreateObject("Label", canvas_);
  label.transform().SetFixed({0, -200}, {900, 160});
  label.AddComponent<engine::Text>().SetText("Same picture");
  // At the game's own size one window pixel is one game pixel, so the pictures can be compared
  // without scaling.
  SDL_SetWindowSize(game_.window().handle(), 1080, 1920);
  game_.Frame(0.01);
  // Read back before presenting: a presented back buffer is undefined.
  game_.window().Draw(engine_);

  SDL_Renderer* window = SDL_GetRenderer(game_.window().handle());
  ASSERT_NE(window, nullptr);
  SurfaceHandle shown(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888));
  ASSERT_EQ(
      SDL_RenderReadPixels(window, nullptr, SDL_PIXELFORMAT_ARGB8888, shown->pixels, shown->pitch),
      0)
      << SDL_GetError();
  // Uses the off-screen renderer if there is one, otherwise Draw supplies it; the line below then
  // draws the current scene in either case.
  OffscreenRenderer& shot = renderer_ ? *renderer_ : Draw();
  shot.Draw(engine_);
  long differing = 0;
  for (int y = 0; y < 1920; y += 3) {
    // The pitch is in bytes and can be more than 1080 * 4, so the row is found through a byte
    // pointer.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(shown->pixels) +
                                               static_cast<std::ptrdiff_t>(y) * shown->pitch);
    for (int x = 0; x < 1080; x += 3) {
      // Every third pixel on both axes is compared, 360 by 640 of them, with a small allowance per
      // channel for rounding.
      if (!Rgba::Of(row[x]).Near(Rgba::Of(shot.PixelAt(x, y)), 3)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace frontend::testing
