/*
 * Writes a number or a duration into a text label, at once through JustUpdateText or step by step
 * through StartTextCounting. The second path enlarges the font with a tween, then UpdateText
 * starts CountText as a task, which writes each figure, stores the final value and shrinks the
 * font back. isScaling marks that this is under way, so a new target goes straight to counting.
 */
#include "presentation/counting.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "shell/game_manager.h"
#include "tween/shortcuts.h"

namespace tintrix {

void Counting::Awake() {
  if (Text == nullptr) Text = gameObject().GetComponent<engine::Text>();
}

void Counting::OnEnable() {
  if (Text != nullptr) Text->SetFontSize(originalFontSize);
}

std::string Counting::FormatTime(int totalSeconds) {
  return GameManager::FormatTime(totalSeconds, false);
}

std::string Counting::FormatNumber(int value) {
  // Widened first, because the absolute value of the smallest int does not fit an int.
  std::string digits = std::to_string(std::abs(static_cast<long long>(value)));
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes before a digit when the digits left are a multiple of 3: 1234567 gets one at i
    // = 1 and i = 4.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<std::size_t>(i)];
  }
  return value < 0 ? "-" + out : out;
}

std::string Counting::Show(int value) const {
  return IsTimeFormat ? FormatTime(value) : FormatNumber(value);
}

void Counting::JustUpdateText(int value, bool isTime) {
  IsTimeFormat = isTime;
  _value = value;
  if (Text != nullptr) Text->SetRawText(isTime ? FormatTime(value) : std::to_string(value));
}

void Counting::StartTextCounting(int value, bool isTime) {
  IsTimeFormat = isTime;
  if (isScaling) {
    UpdateText(value);
    return;
  }
  isScaling = true;
  if (Text == nullptr) return;
  tween::DOFontSize(*Text, originalFontSize * ScaleUpFactor, ScaleDuration)
      .OnComplete([this, value] { UpdateText(value); });
}

void Counting::UpdateText(int newValue) {
  // Two running counts would write to the same label in turn.
  StopTask(countingTask);
  countingTask = {};
  if (gameObject().activeInHierarchy()) countingTask = StartTask(CountText(newValue));
}

engine::Task<> Counting::CountText(int newValue) {
  const double pause = CountFPS > 0 ? 1.0 / CountFPS : 0.0;
  const int previous = _value;
  const int divisor = CountFPS * static_cast<int>(Duration);
  // From 0 to 100 at 30 steps a second for 1 second the step is 3, and the clamp below turns 102
  // into 100. A gap under 30 divides to 0 and moves by one instead.
  int step = divisor != 0 ? (newValue - previous) / divisor : 0;
  if (step == 0) step = newValue > previous ? 1 : -1;
  int figure = previous;
  while (figure != newValue) {
    figure = step > 0 ? std::min(figure + step, newValue) : std::max(figure + step, newValue);
    if (Text != nullptr) Text->SetRawText(Show(figure));
    co_await engine::WaitForSeconds(pause);
  }
  _value = newValue;
  if (Text != nullptr) {
    tween::DOFontSize(*Text, originalFontSize, ScaleDuration).OnComplete([this] {
      isScaling = false;
    });
  } else {
    isScaling = false;
  }
}

void Counting::Inspect(nlohmann::ordered_json& out) const {
  out["Value"] = _value;
  out["IsTimeFormat"] = IsTimeFormat;
  out["isScaling"] = isScaling;
}

}  // namespace tintrix
