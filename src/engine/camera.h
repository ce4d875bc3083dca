#pragma once

#include "engine/component.h"

namespace engine {

// The main camera: canvas space is its world space, so its orthographic size is half the canvas
// height and its aspect the screen's.
class Camera : public Component {
  ENGINE_COMPONENT(Camera, Component)
 public:
  float orthographicSize() const;
  float aspect() const;
  // The first live camera, or null.
  static Camera* main();
};

}  // namespace engine
