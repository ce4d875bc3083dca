/*
 * Maintains the links and sibling order of the scene tree. An object's siblings live in its
 * parent's children_ or, for a root, in the world's roots_, so the methods that reorder or move an
 * object first choose between those two lists. Activity changes, moves and new components are
 * written here first and then reported to World, which acts on the updated state.
 */
#include "engine/game_object.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, std::uint64_t id)
    : world_(&world), name_(std::move(name)), id_(id), transform_(*this) {}

GameObject::~GameObject() = default;

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = parent_; p != nullptr; p = p->parent_)
    path = p->name_ + "/" + path;
  return path;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->PropagateActivation(*this);
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

void GameObject::SetParent(GameObject* parent) {
  if (parent == parent_) return;
  // Walking up from the new parent finds this object if the parent lies in its own subtree; the
  // call then changes nothing.
  for (const GameObject* p = parent; p != nullptr; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  auto& fromList = parent_ ? parent_->children_ : world_->roots_;
  std::erase(fromList, this);
  parent_ = parent;
  auto& toList = parent_ ? parent_->children_ : world_->roots_;
  toList.push_back(this);
  world_->PropagateActivation(*this);
}

int GameObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  std::erase(list, this);
  // The index counts positions after removal: moving A to 2 in A, B, C, D gives B, C, A, D.
  // Clamping also lets SetAsLastSibling pass a huge index.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void GameObject::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}

GameObject* GameObject::Find(std::string_view path) const {
  if (path.empty()) return const_cast<GameObject*>(this);
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  for (GameObject* child : children_) {
    if (child->name_ != head) continue;
    if (rest.empty()) return child;
    // Siblings may share a name, so a failed deeper search goes on to the next match.
    if (GameObject* found = child->Find(rest)) return found;
  }
  return nullptr;
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref.owner_ = this;
  components_.push_back(std::move(component));
  world_->OnAttached(ref);
  return ref;
}

}  // namespace engine
