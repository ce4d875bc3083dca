/*
 * Keeps named states in the order they were added; Play makes the first one with the wanted name
 * current and runs its entry action.
 */
#include "engine/ui/animator.h"

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/log.h"

namespace engine {

void Animator::AddState(std::string name, std::function<void()> onEnter) {
  states_.emplace_back(std::move(name), std::move(onEnter));
}

void Animator::Play(const std::string& state) {
  for (const auto& [name, onEnter] : states_) {
    if (name != state) continue;
    // Set before the action runs, so the action already sees the new state.
    current_ = name;
    if (onEnter) onEnter();
    return;
  }
  Debug::LogWarning("Animator on '" + gameObject().Path() + "' has no state '" + state + "'");
}

void Animator::Inspect(nlohmann::ordered_json& out) const {
  out["currentState"] = current_;
}

}  // namespace engine
