/*
 * Links a settings toggle to one stored preference. Enabling reads the preference into the toggle
 * and the look; a change by the player goes through UpdateValue, which stores it and redraws.
 */
#include "shell/access_switch.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/inspect.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "shell/audio_manager.h"
#include "shell/sound_controls.h"

namespace tintrix {

void AccessSwitch::Awake() {
  if (toggle != nullptr)
    toggle->onValueChanged.AddPersistentListener([this](bool v) { UpdateValue(v); });
}

void AccessSwitch::OnEnable() {
  const bool on = engine::Engine::Current()->prefs().GetInt(key, 0) == 1;
  // Set without notifying, since UpdateValue would otherwise play the click and save merely
  // because the switch was shown.
  if (toggle != nullptr) toggle->SetIsOnWithoutNotify(on);
  ApplySwitchLook(on, knob, nullptr, {}, track, statusColor);
}

void AccessSwitch::UpdateValue(bool value) {
  AudioManager::Play(0, "Click");
  engine::PlayerPrefs& prefs = engine::Engine::Current()->prefs();
  prefs.SetInt(key, value ? 1 : 0);
  // Saved at once, so the choice does not depend on a later save.
  prefs.Save();
  ApplySwitchLook(value, knob, nullptr, {}, track, statusColor);
}

void AccessSwitch::Inspect(nlohmann::ordered_json& out) const {
  out["key"] = key;
  out["isOn"] = toggle != nullptr && toggle->isOn();
}

void AccessSwitch::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("UpdateValue", this, &AccessSwitch::UpdateValue);
}

}  // namespace tintrix
