#pragma once

#include <cstdint>

#include "engine/assets.h"
#include "engine/component.h"

namespace engine {

// A playing voice as state: which clip, how loud, where in it. The front end's mixer follows
// these sources every frame; with no mixer the state still runs, so behaviour is testable.
class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource, Component)
 public:
  const AudioClip* clip = nullptr;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  // Plays the clip from its start, cutting off what this source was playing.
  void Play();
  void Stop();
  void Pause() { paused_ = true; }
  void UnPause() { paused_ = false; }
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  float time() const { return time_; }
  // Counts Play calls, so the mixer can tell a restart of the same clip.
  std::uint64_t playSerial() const { return serial_; }

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update(float dt) override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  std::uint64_t serial_ = 0;
};

}  // namespace engine
