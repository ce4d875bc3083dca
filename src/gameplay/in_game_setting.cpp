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

namespace tintrix {

namespace {
constexpr float kMuteBelow = 0.01f;
constexpr engine::Vec2 kKnobOn{50, -4};
constexpr engine::Vec2 kKnobOff{-50, -4};

const engine::Sprite* Pick(const std::vector<const engine::Sprite*>& sprites, std::size_t i) {
  return i < sprites.size() ? sprites[i] : nullptr;
}
}  // namespace

void ApplySwitchLook(bool on, engine::Image* knob, engine::Image* icon,
                     const std::vector<const engine::Sprite*>& iconSprites,
                     engine::Image* background, const std::vector<engine::Color>& statusColor) {
  const std::size_t i = on ? 0 : 1;
  if (knob != nullptr) {
    knob->transform().SetLocalPosition(engine::Vec3(on ? kKnobOn : kKnobOff, 0));
    knob->color = on ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1};
  }
  if (icon != nullptr) icon->sprite = Pick(iconSprites, i);
  if (background != nullptr && i < statusColor.size()) background->color = statusColor[i];
}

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

void InGameSetting::PanelStatus() {
  const bool wasOpen = paused;
  paused = !paused;
  if (!wasOpen) {
    Menu().SetActive(true);
    if (exitPanel != nullptr) {
      exitPanel->PopUp([this](bool v) { SetTimeScale(v); });
    } else {
      SetTimeScale(true);
    }
  } else {
    if (exitPanel != nullptr) {
      exitPanel->Disable([this](bool v) { SetTimeScale(v); });
    } else {
      SetTimeScale(false);
    }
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
  if (AudioManager::Instance != nullptr && AudioManager::Instance->MusicSource != nullptr) {
    AudioManager::Instance->MusicSource->volume = value;
  }
  if (musicImage != nullptr) musicImage->sprite = Pick(MusicIcons, value < kMuteBelow ? 1 : 0);
}

void InGameSetting::UpdateSoundVolume(float value) {
  if (AudioManager::Instance != nullptr) AudioManager::Instance->SoundVolume = value;
  if (soundImage != nullptr) soundImage->sprite = Pick(SoundIcons, value < kMuteBelow ? 1 : 0);
}

void InGameSetting::UpdateVibration(bool value) {
  AudioManager::Play(0, "Click");
  ApplySwitchLook(value, vibrationImage, vibrationIcon, vibrationIconSprites, vibrationBckImage,
                  statusColor);
  engine::Engine::Current()->prefs().SetInt("Vibrations", value ? 1 : 0);
  if (GameManager::Instance != nullptr) GameManager::Instance->canVibrate = value;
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
