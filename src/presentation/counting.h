#pragma once

#include <string>

#include "engine/component.h"

namespace engine {
class Text;
}

namespace tintrix {

// A number label that jumps to a value or counts to it step by step while its font swells.
class Counting : public engine::Component {
  ENGINE_COMPONENT(Counting, engine::Component)
 public:
  engine::Text* Text = nullptr;
  int CountFPS = 30;
  float Duration = 1;
  std::string NumberFormat = "N0";
  float ScaleUpFactor = 1.2f;
  float ScaleDuration = 0.2f;
  float originalFontSize = 48;
  bool IsTimeFormat = false;

  int Value() const { return _value; }
  void SetValue(int value) { _value = value; }

  void JustUpdateText(int value, bool isTime);
  void StartTextCounting(int value, bool isTime);
  void UpdateText(int newValue);
  // Durations with blanks between the parts: 3725 is "1h 2m 5s".
  static std::string FormatTime(int totalSeconds);
  // Digits grouped by thousands ("N0").
  static std::string FormatNumber(int value);

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Task<> CountText(int newValue);
  std::string Show(int value) const;

  int _value = 0;
  engine::TaskHandle countingTask;
  bool isScaling = false;
};

}  // namespace tintrix
