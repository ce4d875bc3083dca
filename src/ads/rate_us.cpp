/*
 * Counts down to the moment the rating panel is due and, after each answer, works out the next
 * wait. LoadRateInterval has to run first, because the counter is zero in memory until then and
 * zero means due. Each call to DecreaseRateInterval takes one off, ShowRatePanel opens the panel
 * at zero, and either answer stores a new wait.
 */
#include "ads/rate_us.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/static_strings.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "shell/panel_popup.h"

namespace tintrix {

namespace {
engine::PlayerPrefs& Prefs() {
  return engine::Engine::Current()->prefs();
}
}  // namespace

void RateUs::LoadRateInterval() {
  dismissCount_ = Prefs().GetInt(DismissCountKey, 0);
  currentRateInterval_ = Prefs().GetInt(RateCountKey, startRateInterval);
}

void RateUs::DecreaseRateInterval() {
  // At zero the count stays put, so the panel remains due until an answer sets a new wait.
  if (currentRateInterval_ <= 0) return;
  --currentRateInterval_;
  Prefs().SetInt(RateCountKey, currentRateInterval_);
  Prefs().Save();
}

void RateUs::ShowRatePanel() {
  if (currentRateInterval_ == 0) gameObject().SetActive(true);
}

void RateUs::StoreNextWait() {
  // Growth rises with every third dismissal, from 2 up to 5. With a start of 5, one dismissal
  // gives 5 + 1 * 2 = 7, four give 5 + 4 * 3 = 17, and nine give 5 + 9 * 5 = 50, which is cut to
  // 40.
  const int growth = std::min(dismissCount_ / 3, 3) + 2;
  const int wait = startRateInterval + dismissCount_ * growth;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires, even when startRateInterval is above 40.
  currentRateInterval_ =
      std::clamp(wait, startRateInterval, std::max(startRateInterval, MaxRateIntervalCount));
  Prefs().SetInt(RateCountKey, currentRateInterval_);
  Prefs().Save();
}

void RateUs::OpenRateUs() {
  if (!StaticStrings::RateUs.empty()) engine::Application::OpenURL(StaticStrings::RateUs);
  StoreNextWait();
  gameObject().SetActive(false);
}

void RateUs::DisableRateUs() {
  // The count must rise before StoreNextWait, which reads it.
  ++dismissCount_;
  StoreNextWait();
  Prefs().SetInt(DismissCountKey, dismissCount_);
  Prefs().SetInt(RateCountKey, currentRateInterval_);
  Prefs().Save();
  popup->Disable([this](bool) { gameObject().SetActive(false); });
}

void RateUs::Inspect(nlohmann::ordered_json& out) const {
  out["currentRateInterval"] = currentRateInterval_;
  out["dismissCount"] = dismissCount_;
  out["startRateInterval"] = startRateInterval;
}

void RateUs::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("OpenRateUs", this, &RateUs::OpenRateUs);
  ops.Add("LoadRateInterval", this, &RateUs::LoadRateInterval);
  ops.Add("DisableRateUs", this, &RateUs::DisableRateUs);
}

void RateUs::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("popup", popup);
}

}  // namespace tintrix
