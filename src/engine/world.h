#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/required_references.h"

namespace engine {

class Engine;

// A template (prefab): builds an object tree under `parent` and returns its root.
using Template = std::function<GameObject&(GameObject* parent)>;

// Owns every object and component of the running game and drives their lifecycle.
class World {
 public:
  explicit World(Engine& engine) : engine_(engine) {}
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Engine& engine() const { return engine_; }

  // A new, active object at the end of `parent`'s children (or a new root).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Makes a copy of the template: its callbacks (Awake, OnEnable) run once the whole tree is built.
  GameObject& Instantiate(const Template& make, GameObject* parent = nullptr);
  // Deferred to the end of the frame; the object keeps working until then.
  void Destroy(GameObject* object);
  void DontDestroyOnLoad(GameObject* object);

  // While a build scope is open, new objects wait with Awake/OnEnable until it closes, so that
  // a builder can wire references first. Scopes nest.
  class BuildScope {
   public:
    explicit BuildScope(World& world);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };

  // With the check on, closing the outermost build scope notes (and logs as errors) every
  // required reference its new components left unset, before any of them wakes.
  void SetReferenceCheck(bool on) { checkReferences_ = on; }
  const std::vector<MissingReference>& missingReferences() const { return missingReferences_; }

  const std::vector<GameObject*>& roots() const { return roots_; }
  // Object by path of names from a root ("GameCanvas/Grid/Cell3"); active or not.
  GameObject* FindByPath(std::string_view path) const;
  std::vector<GameObject*> FindAllByName(std::string_view name) const;
  std::size_t objectCount() const { return objects_.size(); }

  // Live components in creation order (destroyed ones are skipped).
  template <class Fn>
  void ForEachComponent(Fn&& fn) const {
    for (Component* c : components_) {
      if (c != nullptr && !c->destroyed_) fn(*c);
    }
  }
  template <class T>
  T* FindComponent() const {
    for (Component* c : components_) {
      if (c == nullptr || c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }

  // Raised for each object just before its memory is released (tweens on it are killed here).
  Event<GameObject&> onObjectDestroyed;

  // Frame stages, called by Engine.
  void RunStarts();
  void RunUpdates(float dt);
  void FlushDestroyed();
  // Destroys every root not marked to survive scene loads, at once.
  void DestroySceneObjects();
  void DestroyAll();

 private:
  friend class GameObject;
  friend class Component;

  void OnAttached(Component& component);
  void PropagateActivation(GameObject& object);
  void Activate(Component& component);
  void Deactivate(Component& component, bool stopTasks);
  void EndBuild();
  void CheckReferences(const std::vector<GameObject*>& built);
  void DestroyNow(const std::vector<GameObject*>& tops);
  bool Owns(const GameObject* object) const;
  void CollectSubtree(GameObject& object, std::vector<GameObject*>& out);
  void ReleaseObjects(const std::vector<GameObject*>& doomed, bool rootsGo);

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;  // creation order; null once destroyed
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<GameObject*> constructing_;
  std::vector<GameObject*> activationStack_;  // PropagateActivation's snapshots of children
  std::vector<MissingReference> missingReferences_;
  int buildDepth_ = 0;
  bool checkReferences_ = false;
  std::uint64_t nextObjectId_ = 0;
  std::uint64_t nextComponentOrder_ = 0;
  std::size_t destroyedComponentSlots_ = 0;
};

}  // namespace engine
