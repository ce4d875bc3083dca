#pragma once

#include "engine/component.h"

namespace tintrix {

class PanelPopUp;

// Asks the player to rate the game after a number of game starts that grows each time the
// player puts it off. The counters live in the preference store.
class RateUs : public engine::Component {
  ENGINE_COMPONENT(RateUs, engine::Component)
 public:
  static constexpr const char* RateCountKey = "RateCount";
  static constexpr const char* DismissCountKey = "DismissCount";
  static constexpr int MaxRateIntervalCount = 40;

  PanelPopUp* popup = nullptr;
  int startRateInterval = 5;

  void LoadRateInterval();
  void DecreaseRateInterval();
  void ShowRatePanel();
  void OpenRateUs();
  void DisableRateUs();
  int currentRateInterval() const { return currentRateInterval_; }
  int dismissCount() const { return dismissCount_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 private:
  void StoreNextWait();

  int currentRateInterval_ = 0;
  int dismissCount_ = 0;
};

}  // namespace tintrix
