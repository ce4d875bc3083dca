#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "gameplay/end_result.h"
#include "gameplay/types.h"

namespace engine {
class GameObject;
struct Sprite;
}  // namespace engine

namespace tintrix {

class Stats;

// Shows the statistics a finished game hands over, one row each, and offers retry and back.
class EndPanel : public engine::Component {
  ENGINE_COMPONENT(EndPanel, engine::Component)
 public:
  engine::GameObject* endPanel = nullptr;
  std::vector<Stats*> StatsData;
  std::vector<const engine::Sprite*> StatIcons;

  void OnEndGameResult(GameMode mode, const EndResult& result);
  void UpdateStatsUI(const EndResult& result);
  const engine::Sprite* GetStatIcon(const std::string& statKey) const;
  static int StatIconIndex(const std::string& statKey);
  void RetryAction();
  void CloseEndPanel();

  const EndResult& lastResult() const { return lastResult_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 private:
  EndResult lastResult_;
  GameMode lastMode_ = GameMode::Practice;
  int shown_ = 0;
};

}  // namespace tintrix
