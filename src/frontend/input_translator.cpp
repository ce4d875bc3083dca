/*
 * Turns one SDL event at a time into at most one engine event and queues it on input_. Keys and
 * pad buttons go through lookup switches, while mouse and touch positions go through the caller's
 * PointerMapping. Two things last between calls: the finger acting as the pointer, and the
 * controllers held open. Connection events change that list of controllers and return false, as
 * does input with no meaning here, for which nothing is queued.
 */
#include "frontend/input_translator.h"

#include <algorithm>

#include "engine/input.h"

namespace frontend {

namespace {
using engine::InputEvent;
using engine::Key;

// Matches keycodes, which follow the keyboard layout, not the key's physical position. Main and
// keypad keys share a result, so both 3s give Digit3. A key without a case, such as 9, gives
// nullopt, and Translate then reports it as unhandled.
std::optional<Key> KeyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_p:
      return Key::P;
    case SDLK_1:
    case SDLK_KP_1:
      return Key::Digit1;
    case SDLK_2:
    case SDLK_KP_2:
      return Key::Digit2;
    case SDLK_3:
    case SDLK_KP_3:
      return Key::Digit3;
    case SDLK_4:
    case SDLK_KP_4:
      return Key::Digit4;
    case SDLK_5:
    case SDLK_KP_5:
      return Key::Digit5;
    case SDLK_6:
    case SDLK_KP_6:
      return Key::Digit6;
    case SDLK_7:
    case SDLK_KP_7:
      return Key::Digit7;
    case SDLK_8:
    case SDLK_KP_8:
      return Key::Digit8;
    default:
      return std::nullopt;
  }
}

// Buttons without a case, such as the shoulders and stick clicks, give nullopt and queue nothing.
std::optional<engine::PadButton> PadButtonOf(Uint8 button) {
  using engine::PadButton;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    default:
      return std::nullopt;
  }
}
}  // namespace

InputTranslator::InputTranslator(engine::Input& input)
    : input_(input), controllerSubsystem_(SDL_INIT_GAMECONTROLLER) {}

// SDL sends button events only for controllers that are open, so the handle is stored to keep it
// open. Joysticks that SDL has no controller mapping for are skipped.
void InputTranslator::OpenController(int deviceIndex) {
  if (!controllerSubsystem_.ok() || SDL_IsGameController(deviceIndex) == SDL_FALSE) return;
  ControllerHandle controller(SDL_GameControllerOpen(deviceIndex));
  if (controller) controllers_.push_back(std::move(controller));
}

// Takes an instance id, not the device index OpenController takes: SDL puts an index in the added
// event and an instance id in the removed one. The two can differ after replugging, so each open
// controller is asked for its id. An unknown id removes nothing.
void InputTranslator::CloseController(SDL_JoystickID id) {
  std::erase_if(controllers_, [id](const ControllerHandle& c) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c.get())) == id;
  });
}

bool InputTranslator::Translate(const SDL_Event& event, const PointerMapping& mapping) {
  // Every event keeps the moment SDL queued it (milliseconds, SDL_GetTicks' clock): a press is
  // timed when it happened, not when a frame got round to it.
  auto push = [this, &event](InputEvent e) {
    e.timestamp = SDLTicksToSeconds(event.common.timestamp);
    input_.Push(std::move(e));
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events; SDL's mouse copies of them would press twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
        return false;
      }
      mouse_ = mapping.WindowToScreen(
          {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      push(InputEvent::Pointer(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                                 : InputEvent::Type::PointerUp,
                               mouse_));
      return true;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      mouse_ = mapping.WindowToScreen(
          {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
      push(InputEvent::Pointer(InputEvent::Type::PointerMove, mouse_));
      return true;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return false;
      float steps = event.wheel.preciseY;
      // A flipped wheel reports its values negated, so a preciseY of -1.0 becomes 1.0 here and
      // both settings scroll alike.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      const engine::Vec2 at = mapping.WindowToScreen(
          {static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)});
      push(InputEvent::Scroll(at, steps));
      return true;
    }
    case SDL_FINGERDOWN:
      // The first finger owns the pointer until it lifts. If finger 7 is down and finger 8 lands,
      // 8 is dropped, and its moves and lift are dropped too, even after 7 has gone, until it
      // touches again.
      if (finger_) return false;  // one pointer: further fingers are ignored
      finger_ = event.tfinger.fingerId;
      push(InputEvent::Pointer(InputEvent::Type::PointerDown,
                               mapping.TouchToScreen(event.tfinger.x, event.tfinger.y)));
      return true;
    case SDL_FINGERMOTION:
      if (!finger_ || *finger_ != event.tfinger.fingerId) return false;
      push(InputEvent::Pointer(InputEvent::Type::PointerMove,
                               mapping.TouchToScreen(event.tfinger.x, event.tfinger.y)));
      return true;
    case SDL_FINGERUP:
      if (!finger_ || *finger_ != event.tfinger.fingerId) return false;
      // Frees the pointer for the next finger to land; without this every later touch would be
      // ignored.
      finger_.reset();
      push(InputEvent::Pointer(InputEvent::Type::PointerUp,
                               mapping.TouchToScreen(event.tfinger.x, event.tfinger.y)));
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const std::optional<Key> key = KeyOf(event.key.keysym.sym);
      if (!key) return false;
      // Only erasing repeats while the key is held.
      if (event.key.repeat != 0 && *key != Key::Backspace) return true;
      const bool down = event.type == SDL_KEYDOWN;
      push(InputEvent::KeyPress(down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, *key));
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(event.cdevice.which);
      return false;  // the window still hears of it (haptics look again)
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseController(event.cdevice.which);
      return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::optional<engine::PadButton> button = PadButtonOf(event.cbutton.button);
      if (!button) return false;
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      input_.Push(InputEvent::KeyPress(down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp,
                                       engine::KeyForPadButton(*button)));
      return true;
    }
    case SDL_TEXTINPUT:
      // Composed text only: an input method's preedit (SDL_TEXTEDITING) is never typed.
      push(InputEvent::Typed(event.text.text));
      return true;
    default:
      return false;
  }
}

}  // namespace frontend
