/*
 * Turns commands into input events and queues them on the engine's input; the next Engine::Step
 * hands them to the event system before components update. Tap, key, pad and text queue their
 * events and run one frame themselves, so their effect can be read by the next command. Press,
 * release and move only queue, which leaves the caller to decide when frames run. Focus goes to
 * the platform instead of the queue, then also runs a frame.
 */
#include "engine/driver/answers.h"
#include "engine/driver/arguments.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "engine/ui/event_system.h"

namespace engine {

std::string Driver::PressKey(Key key) {
  // Both events are queued before the single frame, so the press begins and ends within it.
  engine_.input().Push(InputEvent::KeyPress(InputEvent::Type::KeyDown, key));
  engine_.input().Push(InputEvent::KeyPress(InputEvent::Type::KeyUp, key));
  RunFrame(step_);
  return driver::Ok();
}

// Applied with the next frame's input, as a finger's would be.
std::string Driver::PushPointer(const driver::Line& line, InputEvent::Type type) {
  double x = 0, y = 0;
  // Both numbers are parsed before anything is queued, so a bad Y leaves no event behind.
  if (!driver::ParseNumber(line.words[1], x) || !driver::ParseNumber(line.words[2], y)) {
    return driver::UsageError(line);
  }
  // Press, move and release sent in a row all land in one frame; a drag over several frames needs
  // `frames 1` between them.
  engine_.input().Push(InputEvent::Pointer(type, {static_cast<float>(x), static_cast<float>(y)}));
  return driver::Ok();
}

std::string Driver::TapCommand(const driver::Line& line) {
  const std::string path(line.rest);
  GameObject* o = engine_.world().FindByPath(path);
  if (o == nullptr) return driver::Error("no object at " + path);
  // This also refuses an object that is switched on itself but sits under an inactive parent.
  if (!o->activeInHierarchy()) return driver::Error(path + " is not active");
  // The events carry just this screen point, not the object, so what they hit is decided when they
  // are handled.
  const Vec2 at = engine_.screen().CanvasRectToScreen(o->transform().worldRect()).Center();
  engine_.input().Push(InputEvent::Pointer(InputEvent::Type::PointerDown, at));
  engine_.input().Push(InputEvent::Pointer(InputEvent::Type::PointerUp, at));
  RunFrame(step_);
  return driver::Ok();
}

std::string Driver::PressCommand(const driver::Line& line) {
  return PushPointer(line, InputEvent::Type::PointerDown);
}

std::string Driver::ReleaseCommand(const driver::Line& line) {
  return PushPointer(line, InputEvent::Type::PointerUp);
}

std::string Driver::MoveCommand(const driver::Line& line) {
  return PushPointer(line, InputEvent::Type::PointerMove);
}

std::string Driver::KeyCommand(const driver::Line& line) {
  // Holds no value until ParseKey succeeds, so the early return must come before its use.
  Key key;
  if (!driver::ParseKey(line.words[1], key)) return driver::UsageError(line);
  return PressKey(key);
}

std::string Driver::PadCommand(const driver::Line& line) {
  PadButton button;
  if (!driver::ParsePadButton(line.words[1], button)) return driver::UsageError(line);
  // A pad button is translated to a key and then takes the same route as `key`.
  return PressKey(KeyForPadButton(button));
}

std::string Driver::FocusCommand(const driver::Line& line) {
  const std::string& change = line.words[1];
  if (change != "lost" && change != "gained") return driver::UsageError(line);
  engine_.platform().SetFocused(change == "gained");
  RunFrame(step_);
  return driver::Ok();
}

std::string Driver::TextCommand(const driver::Line& line) {
  // Checked before queuing, so text without a focused field gives an error and runs no frame.
  if (engine_.eventSystem().focusedField() == nullptr) {
    return driver::Error("no text field has focus");
  }
  engine_.input().Push(InputEvent::Typed(std::string(line.rest)));
  RunFrame(step_);
  return driver::Ok();
}

}  // namespace engine
