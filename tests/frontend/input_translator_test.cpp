/*
 * Feeds hand-made SDL events through the translator and checks the engine events that come out.
 * Send() translates one event with a fixed window mapping and the result waits in input_; Events()
 * starts a frame and collects what has waited. A test therefore sends its whole sequence first and
 * calls Events() after it. The cases cover pointer, key, text and wheel input, including events
 * that must leave no trace.
 */
#include "frontend/input_translator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input.h"

namespace frontend {
namespace {

using engine::InputEvent;
using engine::Key;

// A 540 × 960 window showing a 1080 × 1920 screen: window points are half screen pixels.
class InputTranslatorTest : public ::testing::Test {
 protected:
  InputTranslatorTest() {
    // The scale is 0.5 with no offset, so a window point is doubled to get the screen position:
    // (100, 200) becomes (200, 400).
    mapping_.view = View::Fit(1080, 1920, 540, 960);
    mapping_.windowWidth = 540;
    mapping_.windowHeight = 960;
  }

  // Each call returns just the events sent since the call before, which lets a loop check one key
  // at a time.
  std::vector<InputEvent> Events() {
    std::vector<InputEvent> out;
    input_.BeginFrame([&](const InputEvent& e) { out.push_back(e); });
    return out;
  }
  bool Send(SDL_Event e) { return translator_.Translate(e, mapping_); }

  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
  }
  // Takes x and y as fractions of the window, the way SDL reports touches. In this window (0.5,
  // 0.25) is point (270, 240) and screen position (540, 480).
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event KeyEvent(SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  }

  // Must stay above translator_, which is built from a reference to it.
  engine::Input input_;
  InputTranslator translator_{input_};
  PointerMapping mapping_;
};

TEST_F(InputTranslatorTest, MouseIsThePointerInScreenPixels) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  Send(Mouse(SDL_MOUSEBUTTONUP, 110, 210));
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, InputEvent::Type::PointerDown);
  EXPECT_EQ(events[0].position, (engine::Vec2{200, 400}));
  EXPECT_EQ(events[1].type, InputEvent::Type::PointerUp);
  EXPECT_EQ(events[1].position, (engine::Vec2{220, 420}));
}

// Six events go in and three come out. The mouse press carries SDL's touch id and sits at the
// first finger's own point, so letting it through would press twice. Finger 8 is dropped for both
// its press and its release, and its release must not end finger 7's drag.
TEST_F(InputTranslatorTest, FirstFingerIsThePointerAndMouseCopiesOfTouchesAreIgnored) {
  Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
  Send(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));  // a second finger
  Send(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  Send(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
  Send(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  const auto events = Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, InputEvent::Type::PointerDown);
  EXPECT_EQ(events[0].position, (engine::Vec2{540, 480}));
  EXPECT_EQ(events[1].type, InputEvent::Type::PointerMove);
  EXPECT_EQ(events[2].type, InputEvent::Type::PointerUp);
  EXPECT_EQ(events[2].position, (engine::Vec2{540, 960}));
}

TEST_F(InputTranslatorTest, EscapeAndAndroidBackAreTheBackKey) {
  for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    EXPECT_TRUE(Send(KeyEvent(sym)));
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(events[0].key, Key::Escape);
    // Asked after Events(), because the key state is read for the frame that BeginFrame started.
    EXPECT_TRUE(input_.GetKeyDown(Key::Escape));
  }
}

TEST_F(InputTranslatorTest, OnlyBackspaceRepeatsWhileHeld) {
  Send(KeyEvent(SDLK_ESCAPE, 1));
  Send(KeyEvent(SDLK_RETURN, 1));
  Send(KeyEvent(SDLK_BACKSPACE, 1));
  const auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key, Key::Backspace);
}

TEST_F(InputTranslatorTest, ComposedTextIsTypedAndPreeditIsNot) {
  SDL_Event editing{};
  editing.type = SDL_TEXTEDITING;
  SDL_strlcpy(editing.edit.text, "ka", sizeof editing.edit.text);
  // False tells the caller that the event produced no input; the unfinished text must not reach
  // the engine either.
  EXPECT_FALSE(Send(editing));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "か", sizeof text.text.text);
  EXPECT_TRUE(Send(text));
  const auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, InputEvent::Type::Text);
  EXPECT_EQ(events[0].text, "か");
}

TEST_F(InputTranslatorTest, WheelScrollsWhereTheMouseIsInTheUsersDirection) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  wheel.wheel.mouseX = 50;
  wheel.wheel.mouseY = 60;
  // SDL marks a reversed wheel with this flag and leaves the amount for the reader to negate, so
  // 1.5 arrives as -1.5.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Send(wheel);
  const auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, InputEvent::Type::Wheel);
  EXPECT_FLOAT_EQ(events[0].wheel, -1.5f);
  EXPECT_EQ(events[0].position, (engine::Vec2{100, 120}));
}

}  // namespace
}  // namespace frontend
