#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "history/history_store.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace tintrix {

class PanelPopUp;

// The progress chart of the profile: the last games of one mode as bars — score or time, mean
// reaction time, interference — with each chart's best game marked. Bars are made once by the
// scene and only resized when a mode's games arrive from the history.
class ProgressView : public engine::Component {
  ENGINE_COMPONENT(ProgressView, engine::Component)
 public:
  static constexpr int kGames = 30;
  enum Metric { kScore = 0, kReaction = 1, kInterference = 2 };

  struct Chart {
    engine::Text* caption = nullptr;
    engine::Text* summary = nullptr;    // best and last figures
    std::vector<engine::Image*> bars;   // kGames, left (oldest) to right
    engine::Image* zeroLine = nullptr;  // interference only
    engine::Vec2 size;                  // the bar area
  };

  engine::GameObject* layer = nullptr;
  PanelPopUp* popup = nullptr;
  std::array<Chart, 3> charts;
  std::array<engine::Image*, 3> modeTabs{};
  engine::Text* emptyNote = nullptr;
  engine::Color barColor;
  engine::Color bestColor;
  engine::Color tabColor;
  engine::Color selectedTabColor;

  void Open();
  void Close();
  void ShowMode(int mode);
  // Fills the charts from a mode's games, oldest first (also what a load hands over).
  void Apply(GameMode mode, const std::vector<StoredGame>& games);

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 private:
  void Draw(Chart& chart, Metric metric, bool lowerIsBetter);
  static std::optional<double> Value(const StoredGame& g, Metric metric);

  GameMode mode_ = GameMode::Speed;
  std::vector<StoredGame> games_;
  std::array<int, 3> best_{-1, -1, -1};
  int loads_ = 0;
  bool loading_ = false;
};

}  // namespace tintrix
