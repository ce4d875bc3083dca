#pragma once

#include "engine/component.h"
#include "engine/input.h"

namespace engine {

// Keyboard access to a control that is otherwise tapped: when `key` (or `alternate`) goes down
// and the control on this object is the one a tap at its centre would reach, it is tapped.
class KeyShortcut : public Component {
  ENGINE_COMPONENT(KeyShortcut, Component)
 public:
  Key key = Key::Count;
  Key alternate = Key::Count;
};

// On a container: the controls among its direct children that a tap would reach answer to the
// keys 1 to 8, in reading order.
class NumberedKeys : public Component {
  ENGINE_COMPONENT(NumberedKeys, Component)
};

// Marks a prompt's or panel's main button: Return presses it while nothing has the focus.
class MainAction : public Component {
  ENGINE_COMPONENT(MainAction, Component)
};

}  // namespace engine
