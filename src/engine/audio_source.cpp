/*
 * Keeps playback as flags and a position that Update advances. Awake puts the source in the
 * engine's list and OnDestroy takes it out, so the list keeps no pointer to a destroyed source.
 */
#include "engine/audio_source.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace engine {

void AudioSource::Play() {
  // Without a clip nothing plays, yet the serial still goes up.
  playing_ = clip != nullptr;
  paused_ = false;
  time_ = 0;
  ++serial_;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void AudioSource::Awake() {
  gameObject().world().engine().audioSources().push_back(this);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  std::erase(gameObject().world().engine().audioSources(), this);
}

void AudioSource::Update(float) {
  if (!isPlaying() || clip == nullptr) return;
  // Sound runs in real time, whatever the game's time scale.
  time_ += Engine::Current()->time().unscaledDeltaTime * pitch;
  if (time_ >= clip->length) {
    // A zero-length clip must not enter the loop below, which would never end. Subtracting keeps
    // the overshoot: length 2 and time 5 give 1.
    if (loop && clip->length > 0) {
      while (time_ >= clip->length)
        time_ -= clip->length;
    } else {
      playing_ = false;
    }
  }
}

void AudioSource::Inspect(nlohmann::ordered_json& out) const {
  out["clip"] = clip ? nlohmann::json(clip->name) : nlohmann::json(nullptr);
  out["volume"] = volume;
  out["pitch"] = pitch;
  out["loop"] = loop;
  out["isPlaying"] = isPlaying();
  out["time"] = time_;
}

}  // namespace engine
