/*
 * Simulates bursts of particles in a preallocated pool. Play restarts the clock; Update fires due
 * bursts through Emit, then ages and moves the living particles, which stay packed at the front of
 * the pool.
 */
#include "engine/particle_system.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace engine {

void ParticleSystem::Awake() {
  pool_.resize(static_cast<std::size_t>(maxParticles));
}

void ParticleSystem::Play() {
  if (pool_.size() != static_cast<std::size_t>(maxParticles)) {
    pool_.resize(static_cast<std::size_t>(maxParticles));
  }
  playing_ = true;
  elapsed_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::Stop() {
  playing_ = false;
  // Living particles vanish at once; their slots are simply reused.
  alive_ = 0;
}

void ParticleSystem::Emit(int count) {
  Rng& rng = Engine::Current()->random();
  const Vec2 origin = transform().position().xy();
  // A full pool drops the rest of a burst: with 250 of 256 alive, a burst of 40 adds 6.
  for (int i = 0; i < count && alive_ < static_cast<int>(pool_.size()); ++i) {
    Particle& p = pool_[static_cast<std::size_t>(alive_++)];
    const float angle = (directionDegrees + rng.Range(-spreadDegrees, spreadDegrees)) * kDegToRad;
    const float speed = rng.Range(minSpeed, maxSpeed);
    p.position = origin;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.age = 0;
    p.lifetime = rng.Range(minLifetime, maxLifetime);
    p.size = rng.Range(minSize, maxSize);
    p.color = colors.empty()
                  ? Color::White()
                  : colors[static_cast<std::size_t>(rng.Range(0, static_cast<int>(colors.size())))];
  }
}

void ParticleSystem::Update(float dt) {
  if (playing_) {
    elapsed_ += dt;
    // A long frame may fire several bursts. They must be sorted by time, since a later one in
    // front holds back those behind it.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= elapsed_) {
      Emit(bursts[nextBurst_++].count);
    }
  }
  // The power makes drag independent of frame rate: at 0.6, two steps of 0.5 s keep 0.6 in total.
  const float keep = std::pow(drag, dt);
  for (int i = 0; i < alive_;) {
    Particle& p = pool_[static_cast<std::size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last living particle fills the gap, and i stays put so that particle is updated too.
      p = pool_[static_cast<std::size_t>(--alive_)];
      continue;
    }
    p.velocity.y += gravity * dt;
    p.velocity = p.velocity * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  if (playing_ && elapsed_ >= duration && nextBurst_ >= bursts.size() && alive_ == 0) {
    playing_ = false;
  }
}

void ParticleSystem::Inspect(nlohmann::ordered_json& out) const {
  out["isPlaying"] = playing_;
  out["particleCount"] = alive_;
}

}  // namespace engine
