/*
 * Drives the pause menu and its sound and vibration controls. OnEnable connects the controls to
 * the Update methods and OnDisable disconnects them. PanelStatus flips the paused flag at the
 * press and starts the pop animation, whose completion calls SetTimeScale to change the game
 * state, so flag and game differ while the animation runs. ExitMatch skips the animation and ends
 * the game directly.
 */
#include "gameplay/in_game_setting.h"

#include <nlohmann/json.hpp>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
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
  musicSlider->onValueChanged.AddListener([this](float v) { UpdateMusicVolume(v); });
  soundSlider->onValueChanged.AddListener([this](float v) { UpdateSoundVolume(v); });
  vibrationToggle->onValueChanged.AddListener([this](bool v) { UpdateVibration(v); });
  // A player who has never stored a choice counts as having vibration on.
  const bool vibrate = engine::Engine::Current()->prefs().GetInt("Vibrations", 1) == 1;
  // The switch shows what is stored; its own state follows without another notification.
  vibrationToggle->SetIsOnWithoutNotify(vibrate);
  // Setting the switch silently calls no listener, so the icon and background are brought in line
  // here.
  UpdateVibration(vibrate);
}

void InGameSetting::OnDisable() {
  // Pairs with OnEnable: without it each re-enabling would add another set of listeners. It also
  // drops listeners that others added to these controls.
  musicSlider->onValueChanged.RemoveAllListeners();
  soundSlider->onValueChanged.RemoveAllListeners();
  vibrationToggle->onValueChanged.RemoveAllListeners();
}

bool InGameSetting::GameEndShown() const {
  if (adPanel->gameObject().activeSelf()) return true;
  const GameManager* hub = GameManager::Instance;
  return hub != nullptr && hub->endPanel->endPanel->activeSelf();
}

void InGameSetting::PanelStatus() {
  const bool wasOpen = paused;
  // The extra-life offer and the end panel decide how the game goes on; no pause over them.
  if (!wasOpen && GameEndShown()) return;
  // Flipped now and not when the animation ends, so a second press during the pop-in already
  // counts as closing.
  paused = !paused;
  // The latest press overtakes a running pop, so only its animation completes and decides.
  tween::DOKill(exitPanel->gameObject());
  if (!wasOpen) {
    Menu().SetActive(true);
    exitPanel->PopUp([this](bool v) { SetTimeScale(v); });
  } else {
    exitPanel->Disable([this](bool v) { SetTimeScale(v); });
  }
}

// One value sets both things: true pauses the game and keeps the menu shown, false resumes the
// game and hides the menu.
void InGameSetting::SetTimeScale(bool status) {
  GameManager* hub = GameManager::Instance;
  if (hub != nullptr) hub->gameplay->CheckPauseState(status);
  Menu().SetActive(status);
}

void InGameSetting::ExitMatch() {
  // Resets flag and menu directly. Going through SetTimeScale(false) would put a paused game back
  // into GameStart before it is left.
  paused = false;
  Menu().SetActive(false);
  GameManager* hub = GameManager::Instance;
  if (hub != nullptr) {
    hub->gameplay->UpdateGameState(GameState::Idle);
    hub->endPanel->CloseEndPanel();
  }
  adPanel->DisableWatchAds(false);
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
  // The two can differ: during the pop-out paused is already false while the menu is still shown.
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

// menuObject is not required, since Menu() falls back to the own object.
void InGameSetting::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("musicImage", musicImage);
  refs.Require("musicSlider", musicSlider);
  refs.Require("soundImage", soundImage);
  refs.Require("soundSlider", soundSlider);
  refs.Require("exitPanel", exitPanel);
  refs.Require("adPanel", adPanel);
  refs.Require("vibrationIcon", vibrationIcon);
  refs.Require("vibrationBckImage", vibrationBckImage);
  refs.Require("vibrationImage", vibrationImage);
  refs.Require("vibrationToggle", vibrationToggle);
}

}  // namespace tintrix
