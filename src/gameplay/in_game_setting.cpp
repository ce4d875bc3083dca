#include "gameplay/in_game_setting.h"

#include <nlohmann/json.hpp>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "gameplay/end_panel.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/watch_ad.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/panel_popup.h"
#include "shell/sound_controls.h"
#include "tween/shortcuts.h"

namespace tintrix {

engine::GameObject& InGameSetting::Menu() const {
  return menuObject ? *menuObject : gameObject();
}

void InGameSetting::OnEnable() {
  if (musicSlider != nullptr)
    musicSlider->onValueChanged.AddListener([this](float v) { UpdateMusicVolume(v); });
  if (soundSlider != nullptr)
    soundSlider->onValueChanged.AddListener([this](float v) { UpdateSoundVolume(v); });
  if (vibrationToggle != nullptr)
    vibrationToggle->onValueChanged.AddListener([this](bool v) { UpdateVibration(v); });
  const bool vibrate = engine::Engine::Current()->prefs().GetInt("Vibrations", 1) == 1;
  // The switch shows what is stored; its own state follows without another notification.
  if (vibrationToggle != nullptr) vibrationToggle->SetIsOnWithoutNotify(vibrate);
  UpdateVibration(vibrate);
}

void InGameSetting::OnDisable() {
  if (musicSlider != nullptr) musicSlider->onValueChanged.RemoveAllListeners();
  if (soundSlider != nullptr) soundSlider->onValueChanged.RemoveAllListeners();
  if (vibrationToggle != nullptr) vibrationToggle->onValueChanged.RemoveAllListeners();
}

bool InGameSetting::GameEndShown() const {
  if (adPanel != nullptr && adPanel->gameObject().activeSelf()) return true;
  const GameManager* hub = GameManager::Instance;
  return hub != nullptr && hub->endPanel != nullptr && hub->endPanel->endPanel != nullptr &&
         hub->endPanel->endPanel->activeSelf();
}

void InGameSetting::PanelStatus() {
  const bool wasOpen = paused;
  // The extra-life offer and the end panel decide how the game goes on; no pause over them.
  if (!wasOpen && GameEndShown()) return;
  paused = !paused;
  if (exitPanel == nullptr) {
    if (!wasOpen) Menu().SetActive(true);
    SetTimeScale(!wasOpen);
    return;
  }
  // The latest press overtakes a running pop, so only its animation completes and decides.
  tween::DOKill(exitPanel->gameObject());
  if (!wasOpen) {
    Menu().SetActive(true);
    exitPanel->PopUp([this](bool v) { SetTimeScale(v); });
  } else {
    exitPanel->Disable([this](bool v) { SetTimeScale(v); });
  }
}

void InGameSetting::SetTimeScale(bool status) {
  GameManager* hub = GameManager::Instance;
  if (hub != nullptr && hub->gameplay != nullptr) hub->gameplay->CheckPauseState(status);
  Menu().SetActive(status);
}

void InGameSetting::ExitMatch() {
  paused = false;
  Menu().SetActive(false);
  GameManager* hub = GameManager::Instance;
  if (hub != nullptr && hub->gameplay != nullptr) hub->gameplay->UpdateGameState(GameState::Idle);
  if (hub != nullptr && hub->endPanel != nullptr) hub->endPanel->CloseEndPanel();
  if (adPanel != nullptr) adPanel->DisableWatchAds(false);
}

void InGameSetting::UpdateMusicVolume(float value) {
  SetMusicVolume(value, musicImage, MusicIcons);
}

void InGameSetting::UpdateSoundVolume(float value) {
  SetSoundVolume(value, soundImage, SoundIcons);
}

void InGameSetting::UpdateVibration(bool value) {
  SetVibration(value, vibrationImage, vibrationIcon, vibrationIconSprites, vibrationBckImage,
               statusColor);
}

void InGameSetting::Inspect(nlohmann::ordered_json& out) const {
  out["paused"] = paused;
  out["shown"] = Menu().activeSelf();
}

void InGameSetting::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("PanelStatus", this, &InGameSetting::PanelStatus);
  ops.Add("ExitMatch", this, &InGameSetting::ExitMatch);
  ops.Add("UpdateMusicVolume", this, &InGameSetting::UpdateMusicVolume);
  ops.Add("UpdateSoundVolume", this, &InGameSetting::UpdateSoundVolume);
  ops.Add("UpdateVibration", this, &InGameSetting::UpdateVibration);
}

}  // namespace tintrix
