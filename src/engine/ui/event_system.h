#pragma once

#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/ui/key_navigation.h"

namespace engine {

class Component;
class Engine;
class GameObject;
class InputField;

struct PointerEvent {
  Vec2 screenPosition;  // pixels
  Vec2 canvasPosition;  // canvas units
  Vec2 delta;           // canvas units since the last drag event
  float wheel = 0;
  GameObject* target = nullptr;  // the raycast hit
};

// Routes pointer and keyboard input to the UI: the topmost raycast target under the pointer takes
// a press, and the nearest handler up its hierarchy gets the events.
class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine), navigation_(engine) {}

  void Handle(const InputEvent& event);
  // The topmost raycast target at a screen position, or null.
  GameObject* Raycast(Vec2 screenPosition) const;
  InputField* focusedField() const { return focused_; }
  void SetFocus(InputField* field);
  KeyNavigation& navigation() { return navigation_; }
  // Forget references into an object about to be destroyed.
  void Forget(const GameObject& object);

  static constexpr float kDragThresholdPixels = 10;

 private:
  PointerEvent MakeEvent(Vec2 screen, GameObject* target) const;
  // One function per kind of input event.
  void PointerDown(Vec2 position);
  void PointerMove(Vec2 position);
  void PointerUp(Vec2 position);
  void Scroll(Vec2 position, float wheel);
  void KeyDown(Key key);
  // Starts the drag once the pointer is kDragThresholdPixels from its press; false before.
  bool BeginDrag(Vec2 position, const PointerEvent& e);
  static Component* FindHandler(GameObject* from, bool (Component::*test)() const);

  Engine& engine_;
  mutable std::vector<GameObject*> sortedRoots_;  // kept between presses: no allocation per press
  Component* pressed_ = nullptr;
  Component* dragHandler_ = nullptr;
  bool dragging_ = false;
  Vec2 pressPosition_;
  Vec2 lastDragCanvas_;
  InputField* focused_ = nullptr;
  KeyNavigation navigation_;
};

}  // namespace engine
