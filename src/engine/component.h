#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/task.h"

namespace engine {

class GameObject;
class RectTransform;
class OperationTable;
class ReferenceCheck;
struct PointerEvent;

// Declares the type name the driver and `GetComponent` lookups by name use, and chains the
// name test to the base class: ENGINE_COMPONENT(Practice, GameModeParent).
#define ENGINE_COMPONENT(Type, Base)                   \
 public:                                               \
  static constexpr std::string_view kTypeName = #Type; \
  std::string_view TypeName() const override {         \
    return kTypeName;                                  \
  }                                                    \
  bool IsType(std::string_view name) const override {  \
    return name == kTypeName || Base::IsType(name);    \
  }

// Base of every behaviour attached to a GameObject. Lifecycle (driven by World):
// Awake once when the object is first active in the hierarchy; OnEnable after it and at every later
// activation; Start once before the first Update; OnDisable at every deactivation and before
// destruction; OnDestroy last (only for components that were awoken).
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  RectTransform& transform() const;

  // A disabled component keeps its object's activity but gets no OnEnable/Update.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return liveEnabled_; }

  virtual std::string_view TypeName() const = 0;
  virtual bool IsType(std::string_view name) const { return name == "Component"; }

  // Inspectable state for the automation driver, as a JSON object.
  virtual void Inspect(nlohmann::ordered_json& out) const;
  // Public operations that a scene control may be bound to (callable through the driver).
  virtual void DescribeOperations(OperationTable& ops);
  // The references its builder must set, named as the fields are: refs.Require("timer", timer).
  // Checked when the build scope that made the object closes (World::SetReferenceCheck).
  virtual void RequiredReferences(ReferenceCheck& /*refs*/) const {}

  // Resumable tasks owned by this component: the first part runs at once; they stop when the
  // object is deactivated or destroyed. Returns an empty handle (and logs) on an inactive object.
  template <class T>
  TaskHandle StartTask(Task<T> task);
  void StopTask(TaskHandle handle);
  void StopAllTasks();

  // Pointer input, routed by the event system to the nearest handler up the hierarchy.
  virtual bool HandlesClick() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  virtual bool HandlesScroll() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
  virtual void OnScroll(const PointerEvent&) {}

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update(float /*dt*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class GameObject;
  TaskHandle StartTaskErased(detail::ErasedTask task);

  GameObject* owner_ = nullptr;
  std::uint64_t order_ = 0;  // creation order, the Update order
  bool enabled_ = true;
  bool awoken_ = false;
  bool liveEnabled_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
};

template <class T>
TaskHandle Component::StartTask(Task<T> task) {
  return StartTaskErased(detail::ErasedTask(std::move(task)));
}

}  // namespace engine
