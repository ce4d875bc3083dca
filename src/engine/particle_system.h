#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// Bursts of short-lived sparks (fireworks). Particles live in a fixed pool, in canvas space; the
// renderer draws them as glowing dots that fade over their life.
class ParticleSystem : public Component {
  ENGINE_COMPONENT(ParticleSystem, Component)
 public:
  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 10;
    Color color;
  };
  struct Burst {
    float time = 0;  // seconds after Play
    int count = 30;
  };

  std::vector<Burst> bursts{{0, 40}};
  std::vector<Color> colors{Color::White()};
  float minSpeed = 300, maxSpeed = 900;  // canvas units per second
  float minLifetime = 0.8f, maxLifetime = 1.6f;
  float minSize = 8, maxSize = 18;
  float directionDegrees = 90;  // 0 = right, 90 = up
  float spreadDegrees = 40;     // half angle of the emission cone
  float gravity = -900;         // units per second², y
  float drag = 0.6f;            // velocity kept per second
  float duration = 2;
  int maxParticles = 256;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  int aliveCount() const { return alive_; }
  const std::vector<Particle>& particles() const { return pool_; }

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  void Emit(int count);

  std::vector<Particle> pool_;  // [0, alive_) are alive
  int alive_ = 0;
  bool playing_ = false;
  float elapsed_ = 0;
  std::size_t nextBurst_ = 0;
};

}  // namespace engine
