#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class Key {
  Escape,
  Return,
  Backspace,
  Tab,
  Left,
  Right,
  Up,
  Down,
  Space,
  P,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Count
};

// The answer key for a 1-based position (1..8), and back; 0 when the key is not a digit.
constexpr Key DigitKey(int number) {
  return static_cast<Key>(static_cast<int>(Key::Digit1) + number - 1);
}
constexpr int DigitOf(Key key) {
  const int n = static_cast<int>(key) - static_cast<int>(Key::Digit1) + 1;
  return n >= 1 && n <= 8 ? n : 0;
}

// A game controller's buttons, mapped onto the keys a keyboard player uses: the D-pad moves the
// focus, A presses, B goes back, Start pauses.
enum class PadButton { A, B, X, Y, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight };
constexpr Key KeyForPadButton(PadButton button) {
  switch (button) {
    case PadButton::A:
    case PadButton::X:
      return Key::Return;
    case PadButton::B:
    case PadButton::Back:
      return Key::Escape;
    case PadButton::Y:
      return Key::Tab;
    case PadButton::Start:
      return Key::P;
    case PadButton::DpadUp:
      return Key::Up;
    case PadButton::DpadDown:
      return Key::Down;
    case PadButton::DpadLeft:
      return Key::Left;
    case PadButton::DpadRight:
      return Key::Right;
  }
  return Key::Escape;
}

struct InputEvent {
  enum class Type { PointerDown, PointerUp, PointerMove, Wheel, KeyDown, KeyUp, Text };
  Type type = Type::PointerMove;
  Vec2 position;    // screen pixels, for pointer events
  float wheel = 0;  // wheel steps, positive away from the user
  Key key = Key::Escape;
  std::string text;  // UTF-8, for Text
  // When the event happened, in seconds on the front end's clock; unstamped events take the
  // engine's clock at the moment they are queued.
  double timestamp = kUnstamped;
  static constexpr double kUnstamped = -1;

  static InputEvent Pointer(Type type, Vec2 position) {
    InputEvent e;
    e.type = type;
    e.position = position;
    return e;
  }
  static InputEvent Scroll(Vec2 position, float steps) {
    InputEvent e = Pointer(Type::Wheel, position);
    e.wheel = steps;
    return e;
  }
  static InputEvent KeyPress(Type type, Key key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
  }
  static InputEvent Typed(std::string utf8) {
    InputEvent e;
    e.type = Type::Text;
    e.text = std::move(utf8);
    return e;
  }
};

// Input as the game reads it. The front end (or the driver) queues events; the engine applies them
// at the start of each frame, so GetKeyDown holds during the frame in which a key went down, even
// when it also went up before that frame ran.
class Input {
 public:
  Input() { queue_.reserve(64); }

  void Push(InputEvent event) {
    if (event.timestamp == InputEvent::kUnstamped && clock_ != nullptr) event.timestamp = *clock_;
    queue_.push_back(std::move(event));
  }
  // The clock that stamps events queued without a time of their own.
  void SetClock(const double* now) { clock_ = now; }
  // When the last press went down (the pointer, or a key that presses a control): the moment of
  // the press a click completes.
  double pressTime() const { return pressTime_; }

  // While set, a key press goes to `interceptor` first; when it returns true the game never sees
  // the press (a full-screen advert takes the back key this way).
  void SetKeyInterceptor(std::function<bool(Key)> interceptor) {
    interceptor_ = std::move(interceptor);
  }

  bool GetKeyDown(Key key) const { return downThisFrame_[static_cast<int>(key)]; }
  bool GetKey(Key key) const { return held_[static_cast<int>(key)]; }
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return pointerHeld_; }
  // The primary pointer went down during this frame.
  bool pointerDownThisFrame() const { return pointerDownThisFrame_; }
  // The player's last press was a key (or a controller button) rather than the pointer.
  bool keyboardInUse() const { return keyboardInUse_; }

  // Engine side: starts a frame and hands out its events in order.
  template <class Fn>
  void BeginFrame(Fn&& dispatch) {
    for (bool& d : downThisFrame_)
      d = false;
    pointerDownThisFrame_ = false;
    // Swap so that events pushed while dispatching wait for the next frame.
    processing_.swap(queue_);
    for (const InputEvent& e : processing_) {
      if (Apply(e)) dispatch(e);
    }
    processing_.clear();
  }

 private:
  // False when the event was taken by the key interceptor and goes no further.
  bool Apply(const InputEvent& e) {
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        pointerHeld_ = true;
        pointerDownThisFrame_ = true;
        keyboardInUse_ = false;
        pointer_ = e.position;
        pressTime_ = e.timestamp;
        break;
      case InputEvent::Type::PointerUp:
        pointerHeld_ = false;
        pointer_ = e.position;
        break;
      case InputEvent::Type::PointerMove:
        pointer_ = e.position;
        break;
      case InputEvent::Type::KeyDown:
        if (interceptor_ && interceptor_(e.key)) return false;
        keyboardInUse_ = true;
        pressTime_ = e.timestamp;
        downThisFrame_[static_cast<int>(e.key)] = true;
        held_[static_cast<int>(e.key)] = true;
        break;
      case InputEvent::Type::KeyUp:
        held_[static_cast<int>(e.key)] = false;
        break;
      default:
        break;
    }
    return true;
  }

  std::function<bool(Key)> interceptor_;
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> processing_;
  bool downThisFrame_[static_cast<int>(Key::Count)] = {};
  bool held_[static_cast<int>(Key::Count)] = {};
  Vec2 pointer_;
  bool pointerHeld_ = false;
  bool pointerDownThisFrame_ = false;
  double pressTime_ = InputEvent::kUnstamped;
  const double* clock_ = nullptr;
  bool keyboardInUse_ = false;
};

}  // namespace engine
