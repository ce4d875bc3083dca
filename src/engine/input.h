#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class Key { Escape, Return, Backspace, Tab, Left, Right, Up, Down, Space, Count };

struct InputEvent {
  enum class Type { PointerDown, PointerUp, PointerMove, Wheel, KeyDown, KeyUp, Text };
  Type type = Type::PointerMove;
  Vec2 position;    // screen pixels, for pointer events
  float wheel = 0;  // wheel steps, positive away from the user
  Key key = Key::Escape;
  std::string text;  // UTF-8, for Text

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

  void Push(InputEvent event) { queue_.push_back(std::move(event)); }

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

  // Engine side: starts a frame and hands out its events in order.
  template <class Fn>
  void BeginFrame(Fn&& dispatch) {
    for (bool& d : downThisFrame_)
      d = false;
    pointerDownThisFrame_ = false;
    // Swap so that events pushed while dispatching wait for the next frame.
    processing_.swap(queue_);
    for (const InputEvent& e : processing_) {
      Apply(e);
      dispatch(e);
    }
    processing_.clear();
  }

 private:
  void Apply(const InputEvent& e) {
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        pointerHeld_ = true;
        pointerDownThisFrame_ = true;
        pointer_ = e.position;
        break;
      case InputEvent::Type::PointerUp:
        pointerHeld_ = false;
        pointer_ = e.position;
        break;
      case InputEvent::Type::PointerMove:
        pointer_ = e.position;
        break;
      case InputEvent::Type::KeyDown:
        if (interceptor_ && interceptor_(e.key)) break;
        downThisFrame_[static_cast<int>(e.key)] = true;
        held_[static_cast<int>(e.key)] = true;
        break;
      case InputEvent::Type::KeyUp:
        held_[static_cast<int>(e.key)] = false;
        break;
      default:
        break;
    }
  }

  std::function<bool(Key)> interceptor_;
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> processing_;
  bool downThisFrame_[static_cast<int>(Key::Count)] = {};
  bool held_[static_cast<int>(Key::Count)] = {};
  Vec2 pointer_;
  bool pointerHeld_ = false;
  bool pointerDownThisFrame_ = false;
};

}  // namespace engine
