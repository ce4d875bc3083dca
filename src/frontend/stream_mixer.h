#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "frontend/clip_bank.h"

namespace engine {
class SampleStream;
struct AudioClip;
}  // namespace engine

namespace frontend {

// Streamed clips (the music), mixed into the device's 16-bit output a callback's worth at a
// time, through SDL_mixer's music hook: one slot per playing source, each a stream resampled
// for its pitch and the device's rate. The main thread only sets what each slot plays; the
// audio thread takes that over when it next runs, without waiting for it, and makes the
// samples: nothing is allocated or waited for on either side once it is built.
class StreamMixer {
 public:
  static constexpr int kSlots = 4;

  // `device` must be 16-bit (SDL_mixer's own format for its hook).
  explicit StreamMixer(ClipBank::DeviceFormat device);
  StreamMixer(const StreamMixer&) = delete;
  StreamMixer& operator=(const StreamMixer&) = delete;

  // A free slot, or -1.
  int Acquire();
  // Stops the slot and frees it.
  void Release(int slot);
  // Plays `stream` (the frames of `clip`) from its start; once through unless `loop`. A stream
  // plays in one slot at a time: started in a second, it stops in the first.
  void Play(int slot, engine::SampleStream& stream, const engine::AudioClip& clip, float pitch,
            bool loop, int volume);
  void Stop(int slot);
  void SetPaused(int slot, bool paused);
  void SetVolume(int slot, int volume);  // 0 .. MIX_MAX_VOLUME

  // Mixes every slot's next `len` bytes into `out` (the audio thread; the hook).
  void MixInto(Uint8* out, int len);
  static void Hook(void* self, Uint8* out, int len);

 private:
  static constexpr std::size_t kBlockFrames = 1024;

  struct Control {
    engine::SampleStream* stream = nullptr;
    std::uint64_t start = 0;  // each Play counts up
    double step = 1;          // source frames per device frame
    std::size_t frames = 0;   // device frames of one play through
    int channels = 2;         // the source's
    bool loop = false;
    bool paused = false;
    int volume = 0;
  };
  // What the audio thread plays from: the control it last took, and where it is.
  struct Playback {
    Control control;
    std::uint64_t started = 0;
    bool ended = true;
    std::size_t made = 0;  // device frames so far
    double at = 0;         // between `prev` and `next`, 0..1
    std::array<float, 2> prev{}, next{};
    std::vector<float> block;  // rendered source frames
    std::size_t blockAt = 0, blockFrames = 0;
  };

  void TakeControls();
  void Begin(Playback& p);
  void ReadFrame(Playback& p, std::array<float, 2>& into);
  std::size_t Make(Playback& p, Sint16* out, std::size_t frames);

  ClipBank::DeviceFormat device_;
  mutable std::mutex mutex_;  // guards controls_
  std::array<Control, kSlots> controls_{};
  std::array<bool, kSlots> used_{};  // main thread only
  std::uint64_t starts_ = 0;
  std::array<Playback, kSlots> playback_;  // audio thread only
  std::vector<Sint16> samples_;            // one block in the device's format
};

}  // namespace frontend
