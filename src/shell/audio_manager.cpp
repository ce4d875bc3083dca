/*
 * Plays sound effects on a fixed set of numbered sources and music on a separate one, through a
 * single instance that survives scene changes. Volumes come from the preferences at the start, and
 * the setters write them back. A change of track runs as a task over many frames, and
 * `fadesRunning_` tells the volume setter to leave the music source to it. Buttons reach the
 * effects through the static Play.
 */
#include "shell/audio_manager.h"

#include <nlohmann/json.hpp>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"

namespace tintrix {

void AudioManager::Awake() {
  // A second manager stops here, before it adds sources or reads preferences.
  if (!ClaimInstance()) return;
  gameObject().world().DontDestroyOnLoad(&gameObject());
  for (int i = 0; i < noOfSources; ++i) {
    ClipSource.push_back(&gameObject().AddComponent<engine::AudioSource>());
  }
  engine::PlayerPrefs& prefs = engine::Engine::Current()->prefs();
  // Without a stored value, the volume set on the music source itself is the default.
  MusicVolume = prefs.GetFloat(kMusicVolumeKey, MusicSource != nullptr ? MusicSource->volume : 1);
  SoundVolume = prefs.GetFloat(kSoundVolumeKey, 1);
  if (MusicSource != nullptr) MusicSource->volume = MusicVolume;
}

void AudioManager::SetMusicVolume(float value) {
  MusicVolume = value;
  engine::Engine::Current()->prefs().SetFloat(kMusicVolumeKey, value);
  // During a fade only `MusicVolume` changes; the fade-in reads it each frame and so ends at the
  // new value.
  if (MusicSource != nullptr && fadesRunning_ == 0) MusicSource->volume = value;
}

void AudioManager::SetSoundVolume(float value) {
  SoundVolume = value;
  engine::Engine::Current()->prefs().SetFloat(kSoundVolumeKey, value);
}

void AudioManager::OnDestroy() {
  ReleaseInstance();
}

// Uses the first entry with this name; an unknown name or a source index out of range plays
// nothing.
void AudioManager::PlayAudioClip(int index, const std::string& clipName) {
  const Sounds* entry = nullptr;
  for (const Sounds& s : sounds) {
    if (s.name == clipName) {
      entry = &s;
      break;
    }
  }
  if (entry == nullptr) return;
  if (index < 0 || index >= static_cast<int>(ClipSource.size())) return;
  engine::AudioSource& source = *ClipSource[static_cast<std::size_t>(index)];
  source.clip = entry->clip;
  // The player's volume scales the clip's own: 0.5 times 0.8 plays at 0.4. It is worked out when
  // the clip starts, so a later slider move counts from the next clip on.
  source.volume = SoundVolume * entry->volume;
  source.pitch = entry->pitch;
  source.loop = entry->loop;
  source.playOnAwake = entry->playOnAwake;
  source.Play();
}

void AudioManager::Play(int index, const std::string& clipName) {
  // Does nothing while there is no manager, so callers need no check.
  if (Instance != nullptr) Instance->PlayAudioClip(index, clipName);
}

void AudioManager::StopAudioClip(int index) {
  if (index < 0 || index >= static_cast<int>(ClipSource.size())) return;
  ClipSource[static_cast<std::size_t>(index)]->Stop();
}

void AudioManager::SetMusic(int index) {
  if (MusicSource == nullptr || index < 0 || index >= static_cast<int>(MusicClips.size())) {
    engine::Debug::LogWarning("No music track " + std::to_string(index));
    return;
  }
  // The fade relies on the checks above: it uses the source and the index without testing them
  // again.
  StartTask(FadeToNewTrack(index));
}

engine::Task<> AudioManager::FadeToNewTrack(int index) {
  // A counter and not a flag, because SetMusic can start another fade while one is running.
  ++fadesRunning_;
  engine::AudioSource& source = *MusicSource;
  const float startVolume = source.volume;
  float elapsed = 0;
  // With a duration of 0 both loops are skipped: the track changes at once and nothing is divided
  // by zero.
  while (elapsed < fadeDuration) {
    elapsed += engine::Time::deltaTime();
    // Capping the elapsed time keeps a long last frame from pushing the volume below 0. From 0.8,
    // a quarter of the way through, it is 0.8 * 0.75 = 0.6.
    source.volume = startVolume * (1 - std::min(elapsed, fadeDuration) / fadeDuration);
    co_await engine::NextFrame();
  }
  // The clip is exchanged while the source is silent and stopped, so the cut is not heard.
  source.volume = 0;
  source.Stop();
  source.clip = MusicClips[static_cast<std::size_t>(index)];
  source.Play();
  // Back up to the player's volume, as it stands now: a slider moved meanwhile is honoured.
  elapsed = 0;
  while (elapsed < fadeDuration) {
    elapsed += engine::Time::deltaTime();
    source.volume = MusicVolume * std::min(elapsed, fadeDuration) / fadeDuration;
    co_await engine::NextFrame();
  }
  source.volume = MusicVolume;
  --fadesRunning_;
}

void AudioManager::Inspect(nlohmann::ordered_json& out) const {
  out["SoundVolume"] = SoundVolume;
  out["MusicVolume"] = MusicVolume;
  out["musicVolume"] = MusicSource ? MusicSource->volume : 0.0f;
  out["musicClip"] = MusicSource && MusicSource->clip ? MusicSource->clip->name : "";
  out["musicPlaying"] = MusicSource && MusicSource->isPlaying();
  out["fading"] = fadesRunning_ > 0;
  nlohmann::ordered_json sources = nlohmann::ordered_json::array();
  for (const engine::AudioSource* s : ClipSource) {
    sources.push_back({{"clip", s->clip ? s->clip->name : ""},
                       {"isPlaying", s->isPlaying()},
                       {"volume", s->volume}});
  }
  out["ClipSource"] = sources;
}

void AudioManager::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("PlayAudioClip", this, &AudioManager::PlayAudioClip);
  ops.Add("StopAudioClip", this, &AudioManager::StopAudioClip);
  ops.Add("SetMusic", this, &AudioManager::SetMusic);
}

void OnButtonSFX::Awake() {
  clikableButton = gameObject().GetComponent<engine::Button>();
}

void OnButtonSFX::OnEnable() {
  if (clikableButton != nullptr) {
    // Added at each enabling, so OnDisable has to clear it, or one click would play the sound
    // several times after the button was hidden and shown again.
    clikableButton->onClick.AddListener([this] { OnButtonClickSoundEffect(); });
  }
}

void OnButtonSFX::OnDisable() {
  if (clikableButton != nullptr) clikableButton->onClick.RemoveAllListeners();
}

void OnButtonSFX::OnButtonClickSoundEffect() {
  AudioManager::Play(AudioSourceIndex, AudioClipName);
}

}  // namespace tintrix
