#include "engine/world.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

World::~World() {
  DestroyAll();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name), ++nextObjectId_);
  GameObject& ref = *object;
  objects_.push_back(std::move(object));
  ref.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&ref);
  ref.activeInHierarchy_ = parent == nullptr || parent->activeInHierarchy_;
  if (buildDepth_ > 0) {
    ref.constructing_ = true;
    constructing_.push_back(&ref);
  }
  return ref;
}

GameObject& World::Instantiate(const Template& make, GameObject* parent) {
  BuildScope scope(*this);
  return make(parent);
}

World::BuildScope::BuildScope(World& world) : world_(world) {
  ++world_.buildDepth_;
}

World::BuildScope::~BuildScope() {
  if (--world_.buildDepth_ == 0) world_.EndBuild();
}

void World::EndBuild() {
  // Callbacks of the finished build may open builds of their own; take this batch first.
  std::vector<GameObject*> built;
  built.swap(constructing_);
  for (GameObject* o : built)
    o->constructing_ = false;
  if (checkReferences_) CheckReferences(built);
  for (GameObject* o : built) {
    if (o->pendingDestroy_ || !o->activeInHierarchy_) continue;
    const std::size_t count = o->components_.size();
    for (std::size_t i = 0; i < count && o->activeInHierarchy_; ++i) {
      Activate(*o->components_[i]);
    }
  }
}

void World::CheckReferences(const std::vector<GameObject*>& built) {
  const std::size_t known = missingReferences_.size();
  ReferenceCheck check(missingReferences_);
  for (const GameObject* o : built) {
    if (o->pendingDestroy_) continue;
    for (const auto& c : o->components_)
      check.Check(*c);
  }
  for (std::size_t i = known; i < missingReferences_.size(); ++i) {
    const MissingReference& m = missingReferences_[i];
    Debug::LogError("Unset reference " + m.component + "." + m.field + " on " + m.path);
  }
}

void World::OnAttached(Component& component) {
  component.order_ = ++nextComponentOrder_;
  components_.push_back(&component);
  GameObject& owner = component.gameObject();
  if (owner.activeInHierarchy_ && !owner.constructing_) Activate(component);
}

void World::Activate(Component& c) {
  GameObject& owner = c.gameObject();
  if (c.destroyed_ || owner.releasing_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (!owner.activeInHierarchy_ || c.destroyed_) return;
  }
  if (!c.enabled_ || c.liveEnabled_) return;
  c.liveEnabled_ = true;
  c.OnEnable();
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
  }
}

void World::Deactivate(Component& c, bool stopTasks) {
  if (!c.liveEnabled_) return;
  c.liveEnabled_ = false;
  if (stopTasks) engine_.tasks().StopAllOwnedBy(&c);
  c.OnDisable();
}

void World::PropagateActivation(GameObject& object) {
  const bool parentActive = object.parent_ == nullptr || object.parent_->activeInHierarchy_;
  const bool now = parentActive && object.activeSelf_;
  if (now == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = now;
  if (!object.constructing_) {
    // Callbacks may change the tree; index and re-check the state at each step.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
      if (object.activeInHierarchy_ != now) break;
      Component& c = *object.components_[i];
      if (now) {
        Activate(c);
      } else {
        Deactivate(c, true);
      }
    }
  }
  // The children as they were before the callbacks, kept on a shared stack rather than copied
  // into a new vector at every level.
  const std::size_t base = activationStack_.size();
  activationStack_.insert(activationStack_.end(), object.children_.begin(), object.children_.end());
  const std::size_t end = activationStack_.size();
  for (std::size_t i = base; i < end; ++i) {
    GameObject* child = activationStack_[i];
    if (child->parent_ == &object) PropagateActivation(*child);
  }
  activationStack_.resize(base);
}

void World::RunStarts() {
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    c->startQueued_ = false;
    if (c->destroyed_ || c->started_ || !c->liveEnabled_) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStart_.clear();
}

void World::RunUpdates(float dt) {
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c != nullptr && c->liveEnabled_ && c->started_ && !c->destroyed_) c->Update(dt);
  }
}

void World::Destroy(GameObject* object) {
  if (object == nullptr || object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  pendingDestroy_.push_back(object);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (object == nullptr) return;
  GameObject* root = object;
  while (root->parent_ != nullptr)
    root = root->parent_;
  root->dontDestroyOnLoad_ = true;
}

void World::FlushDestroyed() {
  // Destroying may queue more destruction; loop until quiet.
  while (!pendingDestroy_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pendingDestroy_);
    DestroyNow(batch);
  }
}

void World::CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (GameObject* child : object.children_)
    CollectSubtree(*child, out);
}

bool World::Owns(const GameObject* object) const {
  return std::any_of(objects_.begin(), objects_.end(),
                     [object](const auto& p) { return p.get() == object; });
}

// Destroys several trees together: every callback of every tree runs while all of them are still
// in memory, so a component may reach into another tree that goes in the same batch (a scene's
// controllers and the canvases they drive).
void World::DestroyNow(const std::vector<GameObject*>& tops) {
  std::vector<GameObject*> batch;
  for (GameObject* top : tops) {
    if (top != nullptr && Owns(top) && !top->releasing_) CollectSubtree(*top, batch);
  }
  for (GameObject* o : batch) {
    o->pendingDestroy_ = true;
    o->releasing_ = true;
  }
  // Callbacks first, parents before children, with every object still in memory.
  for (GameObject* o : batch) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      Deactivate(c, true);
      engine_.tasks().StopAllOwnedBy(&c);
    }
  }
  for (GameObject* o : batch) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.awoken_ && !c.destroyed_) {
        c.destroyed_ = true;
        c.OnDestroy();
      }
      c.destroyed_ = true;
    }
  }
  // Then release memory, including anything attached to the trees by those callbacks.
  std::vector<GameObject*> doomed;
  for (GameObject* o : batch) {
    const bool top = o->parent_ == nullptr || !o->parent_->releasing_;
    if (top) CollectSubtree(*o, doomed);
  }
  for (GameObject* o : doomed)
    onObjectDestroyed.Invoke(*o);
  bool rootsGo = false;
  for (GameObject* o : doomed) {
    if (o->parent_ == nullptr) {
      rootsGo = true;
    } else if (!o->parent_->releasing_) {
      std::erase(o->parent_->children_, o);
    }
  }
  ReleaseObjects(doomed, rootsGo);
}

// One pass over each list for the whole batch: a scene unload costs its size, not its square.
void World::ReleaseObjects(const std::vector<GameObject*>& doomed, bool rootsGo) {
  std::vector<Component*> components;
  for (GameObject* o : doomed) {
    for (auto& c : o->components_)
      components.push_back(c.get());
  }
  // Each doomed object with its place in the batch, sorted by address for lookups.
  std::vector<std::pair<const GameObject*, std::size_t>> places;
  for (std::size_t i = 0; i < doomed.size(); ++i)
    places.emplace_back(doomed[i], i);
  std::sort(places.begin(), places.end());
  std::sort(components.begin(), components.end());
  auto place = [&](const GameObject* o) {
    auto it = std::lower_bound(places.begin(), places.end(), std::pair{o, std::size_t{0}});
    return it != places.end() && it->first == o ? it : places.end();
  };
  auto objectGoes = [&](const GameObject* o) { return place(o) != places.end(); };
  auto componentGoes = [&](const Component* c) {
    return std::binary_search(components.begin(), components.end(), c);
  };
  // Slots are cleared, not erased, so that a walk over the components in progress stays valid.
  for (Component*& slot : components_) {
    if (slot != nullptr && componentGoes(slot)) slot = nullptr;
  }
  destroyedComponentSlots_ += components.size();
  std::erase_if(pendingStart_, componentGoes);
  if (rootsGo) std::erase_if(roots_, objectGoes);
  std::erase_if(constructing_, objectGoes);
  std::erase_if(pendingDestroy_, objectGoes);
  // Memory goes last, children before their parents, as the batch lists them in reverse.
  std::vector<std::unique_ptr<GameObject>> released(doomed.size());
  for (auto& p : objects_) {
    if (auto it = place(p.get()); it != places.end()) released[it->second] = std::move(p);
  }
  std::erase(objects_, nullptr);
  if (destroyedComponentSlots_ > 256) {
    std::erase(components_, nullptr);
    destroyedComponentSlots_ = 0;
  }
  while (!released.empty())
    released.pop_back();
}

void World::DestroySceneObjects() {
  std::vector<GameObject*> scene;
  for (GameObject* root : roots_) {
    if (!root->dontDestroyOnLoad_) scene.push_back(root);
  }
  DestroyNow(scene);
}

void World::DestroyAll() {
  const std::vector<GameObject*> roots = roots_;
  DestroyNow(roots);
  pendingDestroy_.clear();
}

GameObject* World::FindByPath(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  for (GameObject* root : roots_) {
    if (root->name_ != head) continue;
    if (rest.empty()) return root;
    if (GameObject* found = root->Find(rest)) return found;
  }
  return nullptr;
}

std::vector<GameObject*> World::FindAllByName(std::string_view name) const {
  std::vector<GameObject*> out;
  auto visit = [&](auto& self, GameObject& o) -> void {
    if (o.name_ == name) out.push_back(&o);
    for (GameObject* child : o.children_)
      self(self, *child);
  };
  for (GameObject* root : roots_)
    visit(visit, *root);
  return out;
}

}  // namespace engine
