#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// Anything drawn on the canvas. A raycast target takes pointer presses (even when transparent), so
// a full-screen panel blocks what lies under it.
class Graphic : public Component {
  ENGINE_COMPONENT(Graphic, Component)
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  void Inspect(nlohmann::ordered_json& out) const override;
};

}  // namespace engine
