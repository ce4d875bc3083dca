#pragma once

#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace tintrix {

// Firework bursts just beyond the left and right screen edges.
class Fireworks : public engine::Component {
  ENGINE_COMPONENT(Fireworks, engine::Component)
 public:
  std::vector<engine::ParticleSystem*> fireworksPS;

  // Plays every system after `time` seconds.
  void PlayFireworks(float time);
  // The same, drawn just above `stage`'s own picture and below everything on it: a panel's dim
  // backdrop, so the bursts never cover the panel's figures.
  void PlayFireworksBehind(engine::GameObject& stage, float time);

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;

 private:
  engine::Task<> PlayAfter(float time);
  int played_ = 0;
};

}  // namespace tintrix
