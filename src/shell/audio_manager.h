#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/single_instance.h"

namespace engine {
class AudioSource;
struct AudioClip;
class Button;
}  // namespace engine

namespace tintrix {

// One entry of the effects table.
struct Sounds {
  std::string name;
  const engine::AudioClip* clip = nullptr;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
};

// Plays the effects by source index and clip name, and the music with a fade between tracks.
// Survives scene loads; one live instance.
class AudioManager : public engine::Component, public engine::SingleInstance<AudioManager> {
  ENGINE_COMPONENT(AudioManager, engine::Component)
 public:
  static constexpr const char* kMusicVolumeKey = "MusicVolume";
  static constexpr const char* kSoundVolumeKey = "SoundVolume";

  engine::AudioSource* MusicSource = nullptr;
  std::vector<const engine::AudioClip*> MusicClips;
  // The player's volumes, kept in the preference store; the music one starts at the scene's.
  float MusicVolume = 1;
  float SoundVolume = 1;
  int noOfSources = 6;
  std::vector<Sounds> sounds;
  std::vector<engine::AudioSource*> ClipSource;

  void PlayAudioClip(int index, const std::string& clipName);
  void StopAudioClip(int index);
  void SetMusic(int index);
  // Set, store and apply a volume (a music fade in progress climbs to the new one).
  void SetMusicVolume(float value);
  void SetSoundVolume(float value);
  // Plays through the live instance, if there is one.
  static void Play(int index, const std::string& clipName);

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task<> FadeToNewTrack(int index);
  float fadeDuration = 1.5f;
  int fadesRunning_ = 0;
};

// Gives the button on the same object a click sound.
class OnButtonSFX : public engine::Component {
  ENGINE_COMPONENT(OnButtonSFX, engine::Component)
 public:
  int AudioSourceIndex = 0;
  std::string AudioClipName = "Click";

  void OnButtonClickSoundEffect();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Button* clikableButton = nullptr;
};

}  // namespace tintrix
