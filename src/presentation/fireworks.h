#pragma once

#include <vector>

#include "engine/component.h"

namespace engine {
class ParticleSystem;
}

namespace tintrix {

// Firework bursts just beyond the left and right screen edges.
class Fireworks : public engine::Component {
  ENGINE_COMPONENT(Fireworks, engine::Component)
 public:
  std::vector<engine::ParticleSystem*> fireworksPS;

  // Plays every system after `time` seconds.
  void PlayFireworks(float time);

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;

 private:
  engine::Task<> PlayAfter(float time);
  int played_ = 0;
};

}  // namespace tintrix
