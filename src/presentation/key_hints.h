#pragma once

#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace tintrix {

// Small digit badges on the answer cells while the player uses the keyboard: the n-th shown
// cell, in the grid's reading order, wears n, the key that answers it.
class KeyHints : public engine::Component {
  ENGINE_COMPONENT(KeyHints, engine::Component)
 public:
  struct Hint {
    engine::GameObject* cell = nullptr;
    engine::GameObject* badge = nullptr;
    engine::Text* label = nullptr;
  };
  std::vector<Hint> hints;  // one per cell wearing a "KeyHint" badge, in child order

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Update(float dt) override;

 private:
  bool shown_ = false;
};

}  // namespace tintrix
