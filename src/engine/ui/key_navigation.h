#pragma once

#include <vector>

#include "engine/input.h"

namespace engine {

class Component;
class Engine;
class GameObject;
class Selectable;

// Keys and controller buttons as a player without a pointer uses them: digits answer numbered
// controls, shortcut keys press their buttons, arrows and Tab move a focus between the controls a
// tap could reach, and Return presses the focused control or the main button. A press is always
// delivered as a tap at the control's centre, so it meets exactly the rules a finger does.
class KeyNavigation {
 public:
  // `tap` delivers a press and release at a screen position through the pointer path.
  explicit KeyNavigation(Engine& engine) : engine_(engine) { candidates_.reserve(64); }

  // Returns the screen position to tap, if the key asks for one.
  bool OnKeyDown(Key key, Vec2& tapAt);
  // The control that has the keyboard focus, if it can still be reached.
  Selectable* focus();
  void ClearFocus() { focus_ = nullptr; }
  void Forget(const GameObject& object);
  // True when a tap at the control's centre would reach it (active, interactable, on top).
  bool Reachable(const Selectable& control) const;

 private:
  void CollectReachable(const GameObject* under);
  void SortReadingOrder();
  void MoveFocus(int step);
  Vec2 CentreOnScreen(const Selectable& control) const;

  Engine& engine_;
  Selectable* focus_ = nullptr;
  std::vector<Selectable*> candidates_;
};

}  // namespace engine
