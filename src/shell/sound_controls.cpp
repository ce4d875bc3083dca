/*
 * Applies volume and vibration changes and keeps the icons, knob and background in step with them.
 * The volume setters pass the value to the AudioManager when there is one, then pick the icon.
 * VolumeDisplay works the other way: when enabled it reads the volume in force and draws it.
 */
#include "shell/sound_controls.h"

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/required_references.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"

namespace tintrix {

namespace {
// The test against this is strict: 0.009 shows the muted icon, 0.01f itself the audible one.
constexpr float kMuteBelow = 0.01f;
constexpr engine::Vec2 kKnobOn{50, -4};
constexpr engine::Vec2 kKnobOff{-50, -4};

// A list that is too short gives a null sprite instead of a read past its end.
const engine::Sprite* Pick(const SpriteList& sprites, std::size_t i) {
  return i < sprites.size() ? sprites[i] : nullptr;
}
}  // namespace

void ApplySwitchLook(bool on, engine::Image* knob, engine::Image* icon,
                     const SpriteList& iconSprites, engine::Image* background,
                     const std::vector<engine::Color>& statusColor) {
  // Both lists hold the on entry at 0 and the off entry at 1.
  const std::size_t i = on ? 0 : 1;
  if (knob != nullptr) {
    knob->transform().SetLocalPosition(engine::Vec3(on ? kKnobOn : kKnobOff, 0));
    knob->color = on ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1};
  }
  if (icon != nullptr) icon->sprite = Pick(iconSprites, i);
  // With too few colours the background keeps the one it has, whereas the icon above loses its
  // sprite.
  if (background != nullptr && i < statusColor.size()) background->color = statusColor[i];
}

void ShowVolumeIcon(float value, engine::Image* icon, const SpriteList& icons) {
  if (icon != nullptr) icon->sprite = Pick(icons, value < kMuteBelow ? 1 : 0);
}

void SetMusicVolume(float value, engine::Image* icon, const SpriteList& icons) {
  if (AudioManager::Instance != nullptr) AudioManager::Instance->SetMusicVolume(value);
  ShowVolumeIcon(value, icon, icons);
}

void SetSoundVolume(float value, engine::Image* icon, const SpriteList& icons) {
  if (AudioManager::Instance != nullptr) AudioManager::Instance->SetSoundVolume(value);
  ShowVolumeIcon(value, icon, icons);
}

void VolumeDisplay::OnEnable() {
  const AudioManager* audio = AudioManager::Instance;
  if (audio == nullptr) return;
  const float value = music ? audio->MusicVolume : audio->SoundVolume;
  // Notifying would run the slider's change listeners as if the player had moved it.
  slider->SetValueWithoutNotify(value);
  ShowVolumeIcon(value, icon, icons);
}

void SetVibration(bool value, engine::Image* knob, engine::Image* icon,
                  const SpriteList& iconSprites, engine::Image* background,
                  const std::vector<engine::Color>& statusColor) {
  AudioManager::Play(0, "Click");
  ApplySwitchLook(value, knob, icon, iconSprites, background, statusColor);
  // The preference is stored even when there is no GameManager to take the live switch.
  engine::Engine::Current()->prefs().SetInt("Vibrations", value ? 1 : 0);
  if (GameManager::Instance != nullptr) GameManager::Instance->canVibrate = value;
}

void VolumeDisplay::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("slider", slider);
  refs.Require("icon", icon);
}

}  // namespace tintrix
