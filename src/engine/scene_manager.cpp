/*
 * Keeps scene builders in a list and splits loading in two: LoadScene only records a known index,
 * and ApplyPendingLoad later destroys the old scene's objects and runs the builder.
 */
#include "engine/scene_manager.h"

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

// The first match wins, so a second scene registered under the same index is not reached.
const SceneManager::Entry* SceneManager::Find(int buildIndex) const {
  for (const auto& e : scenes_) {
    if (e.index == buildIndex) return &e;
  }
  return nullptr;
}

bool SceneManager::HasScene(int buildIndex) const {
  return Find(buildIndex) != nullptr;
}

void SceneManager::LoadScene(int buildIndex) {
  if (Find(buildIndex) == nullptr) {
    Debug::LogError("No scene with build index " + std::to_string(buildIndex) +
                    " is registered; register it before loading it");
    return;
  }
  pending_ = buildIndex;
}

std::string SceneManager::activeSceneName() const {
  const Entry* e = Find(active_);
  return e ? e->name : std::string();
}

void SceneManager::ApplyPendingLoad(World& world) {
  if (!pending_) return;
  const int index = *pending_;
  // Cleared before the builder runs, so a LoadScene made while building stays pending for the next
  // call.
  pending_.reset();
  const Entry* e = Find(index);
  world.DestroySceneObjects();
  active_ = index;
  ++loads_;
  World::BuildScope scope(world);
  e->builder(world);
}

}  // namespace engine
