#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/clip_bank.h"
#include "frontend/quiet_alsa.h"
#include "frontend/sdl_subsystem.h"
#include "frontend/stream_mixer.h"

namespace engine {
struct AudioClip;
class AudioSource;
class Engine;
}  // namespace engine

namespace frontend {

// Plays what the engine's audio sources say, through SDL2_mixer: one channel per source, or for
// a streamed clip (the music) one of the StreamMixer's slots, fed through the mixer's music
// hook. Each frame it follows every source: a new Play starts the clip from its start on that
// source's channel, and stop, pause, volume and mute follow the source's state. Without an
// audio device the game runs silent, and says so once in the log.
class Mixer {
 public:
  explicit Mixer(engine::Engine& engine);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  bool ok() const { return bank_ != nullptr; }
  const std::string& driver() const { return driver_; }
  ClipBank* bank() { return bank_.get(); }

  // Call once per frame, after the engine's step.
  void Update();

 private:
  struct Voice {
    const engine::AudioSource* source = nullptr;
    int channel = 0;
    int slot = -1;  // the StreamMixer's, while a streamed clip plays
    std::uint64_t serial = 0;
    const engine::AudioClip* clip = nullptr;
    float pitch = 1;
    bool loop = false;
    bool pending = false;  // asked to play; its chunk is still being made
    bool paused = false;
    int volume = -1;
    bool seen = false;
  };

  Voice& VoiceFor(const engine::AudioSource& source);
  void Follow(Voice& voice, const engine::AudioSource& source);
  void Start(Voice& voice);
  void Halt(Voice& voice);

  engine::Engine& engine_;
  QuietAlsa quietAlsa_;  // before the audio subsystem, which probes the devices
  SdlSubsystem audio_;
  bool open_ = false;
  std::string driver_;
  std::unique_ptr<ClipBank> bank_;
  std::unique_ptr<StreamMixer> streams_;  // on a 16-bit device
  std::vector<Voice> voices_;
  std::vector<int> freeChannels_;
  int channels_ = 0;
};

}  // namespace frontend
