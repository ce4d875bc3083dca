#pragma once

#include "engine/component.h"

namespace engine {
class Text;
}

namespace tintrix {

// Shows the current player's name (the hub's record view), following every change of it.
class PlayerNameLabel : public engine::Component {
  ENGINE_COMPONENT(PlayerNameLabel, engine::Component)
 public:
  engine::Text* label = nullptr;

 protected:
  void Update(float dt) override;
};

}  // namespace tintrix
