/*
 * Collects the particle systems found on the object's direct children, then plays them together
 * once a delay task has run out. PlayFireworksBehind first moves those systems under another
 * object and then takes the same PlayFireworks path. Both rely on the list that Awake fills.
 */
#include "presentation/fireworks.h"

#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"

namespace tintrix {

void Fireworks::Awake() {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  const float h = camera->orthographicSize();
  const float a = camera->aspect();
  for (engine::GameObject* child : gameObject().children()) {
    if (auto* ps = child->GetComponent<engine::ParticleSystem>()) fireworksPS.push_back(ps);
  }
  if (fireworksPS.size() >= 2) {
    // Half the view's width is h * a, so a size of 5 and an aspect of 0.5 put the two systems at x
    // = -2.875 and 2.875.
    fireworksPS[0]->transform().SetPosition({-(h * a + 0.375f), 0, 0});
    fireworksPS[1]->transform().SetPosition({h * a + 0.375f, 0, 0});
  }
}

void Fireworks::PlayFireworks(float time) {
  StartTask(PlayAfter(time));
}

void Fireworks::PlayFireworksBehind(engine::GameObject& stage, float time) {
  // A stage out of sight would hold the bursts back: they play on their own canvas then.
  engine::GameObject* to = stage.activeInHierarchy() ? &stage : &gameObject();
  for (engine::ParticleSystem* ps : fireworksPS) {
    engine::GameObject& system = ps->gameObject();
    if (system.parent() != to) {
      // The position is read before the parent changes and written back afterwards, so the new
      // parent's transform does not shift the burst.
      const engine::Vec3 at = system.transform().position();
      system.SetParent(to);
      system.transform().SetPosition(at);
    }
    system.SetSiblingIndex(0);
  }
  PlayFireworks(time);
}

engine::Task<> Fireworks::PlayAfter(float time) {
  co_await engine::WaitForSeconds(time);
  for (engine::ParticleSystem* ps : fireworksPS)
    ps->Play();
  ++played_;
}

void Fireworks::Inspect(nlohmann::ordered_json& out) const {
  out["systems"] = fireworksPS.size();
  out["timesPlayed"] = played_;
}

}  // namespace tintrix
