#pragma once

#include <array>

#include "engine/component.h"
#include "gameplay/game_mode_so.h"

namespace tintrix {

// Owns the game scene's three tuning assets, in mode order, for the life of the scene.
class TuningAssets : public engine::Component {
  ENGINE_COMPONENT(TuningAssets, engine::Component)
 public:
  explicit TuningAssets(std::array<GameModeSO, 3> values) : assets(values) {}
  std::array<GameModeSO, 3> assets;
};

}  // namespace tintrix
