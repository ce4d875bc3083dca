#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "gameplay/end_result.h"
#include "gameplay/types.h"

namespace engine {
class GameObject;
class Text;
struct Sprite;
}  // namespace engine

namespace tintrix {

class Stats;
struct GameRecord;

// Shows the statistics a finished game hands over, one row each, and offers retry and back.
class EndPanel : public engine::Component {
  ENGINE_COMPONENT(EndPanel, engine::Component)
 public:
  engine::GameObject* endPanel = nullptr;
  std::vector<Stats*> StatsData;
  std::vector<const engine::Sprite*> StatIcons;
  // Lines under the statistics for what the game measured: a line, its caption, its figure.
  struct MeasuredLine {
    engine::GameObject* line = nullptr;
    engine::Text* caption = nullptr;
    engine::Text* figure = nullptr;
  };
  std::vector<MeasuredLine> MeasuredLines;
  engine::GameObject* NewBestBadge = nullptr;  // pops in when the game set a record

  void OnEndGameResult(GameMode mode, const EndResult& result);
  void UpdateStatsUI(const EndResult& result);
  // Speed's exact time (when there is one), the mean reaction time and the interference effect.
  void UpdateMeasuredLines(const GameRecord& game);
  const engine::Sprite* GetStatIcon(const std::string& statKey) const;
  static int StatIconIndex(const std::string& statKey);
  void RetryAction();
  void CloseEndPanel();

  const EndResult& lastResult() const { return lastResult_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 private:
  // Tells the figures' labels the characters they may show.
  void ExpectFigures();

  EndResult lastResult_;
  GameMode lastMode_ = GameMode::Practice;
  int shown_ = 0;
};

}  // namespace tintrix
