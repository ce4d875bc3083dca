/*
 * Connects a component to its owner's world and the engine's task runner. Tasks are registered
 * with this component as owner, which lets StopAllTasks end them together. owner_ must be set
 * before these methods are called.
 */
#include "engine/component.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

RectTransform& Component::transform() const {
  return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World& world = owner_->world();
  if (enabled) {
    // Under an inactive or still constructing owner only the flag changes, and no activation
    // happens here.
    if (owner_->activeInHierarchy() && !owner_->constructing_) world.Activate(*this);
  } else {
    world.Deactivate(*this, false);
  }
}

void Component::Inspect(nlohmann::ordered_json& /*out*/) const {}
void Component::DescribeOperations(OperationTable& /*ops*/) {}

TaskHandle Component::StartTaskErased(detail::ErasedTask task) {
  if (!owner_->activeInHierarchy()) {
    Debug::LogWarning(std::string("A task could not be started because the object '") +
                      owner_->Path() + "' is inactive");
    return {};
  }
  return owner_->world().engine().tasks().StartErased(std::move(task), this);
}

void Component::StopTask(TaskHandle handle) {
  owner_->world().engine().tasks().Stop(handle);
}

void Component::StopAllTasks() {
  owner_->world().engine().tasks().StopAllOwnedBy(this);
}

}  // namespace engine
