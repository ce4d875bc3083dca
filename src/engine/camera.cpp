/*
 * Derives the view from the screen's reference height and current aspect; aspect() needs a current
 * engine, while main() returns null without one.
 */
#include "engine/camera.h"

#include "engine/engine.h"

namespace engine {

float Camera::orthographicSize() const {
  return Screen::kReferenceHeight / 2;
}
float Camera::aspect() const {
  return Engine::Current()->screen().aspect();
}

Camera* Camera::main() {
  Engine* e = Engine::Current();
  return e ? e->world().FindComponent<Camera>() : nullptr;
}

}  // namespace engine
