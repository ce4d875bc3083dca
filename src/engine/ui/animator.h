#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"

namespace engine {

// Plays named states; each state's entry action (set by the scene) starts its animation.
class Animator : public Component {
  ENGINE_COMPONENT(Animator, Component)
 public:
  void AddState(std::string name, std::function<void()> onEnter);
  // Unknown states are logged and ignored.
  void Play(const std::string& state);
  const std::string& currentState() const { return current_; }

  void Inspect(nlohmann::ordered_json& out) const override;

 private:
  std::vector<std::pair<std::string, std::function<void()>>> states_;
  std::string current_;
};

}  // namespace engine
