#pragma once

#include <string>

#include "engine/component.h"
#include "engine/task.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace tintrix {

// The overlay that covers a board while it loads: a status text, a timeout, and a close button
// once it has failed.
class LeaderboardLoader : public engine::Component {
  ENGINE_COMPONENT(LeaderboardLoader, engine::Component)
 public:
  engine::GameObject* closeButton = nullptr;
  engine::Text* statusText = nullptr;
  float timeoutDuration = 10;

  void StartLoading(const std::string& text);
  void FailLoading(const std::string& errorMessage);
  void UpdateLoadingPanel(bool status);

  bool isFetching() const { return isFetching_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void OnDisable() override;

 private:
  engine::Task<> Timeout();
  bool isFetching_ = false;
};

}  // namespace tintrix
