#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
}

namespace tintrix {

// Draws a frame around the control that has the keyboard focus, while the keyboard is in use.
// It lives on a canvas above every other, and its object spans the focused control's rectangle.
class FocusFrame : public engine::Component {
  ENGINE_COMPONENT(FocusFrame, engine::Component)
 public:
  engine::GameObject* frame = nullptr;  // the four edges, shown around the focus
  float margin = 14;                    // canvas units outside the control

  void Inspect(nlohmann::ordered_json& out) const override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Update(float dt) override;
};

}  // namespace tintrix
