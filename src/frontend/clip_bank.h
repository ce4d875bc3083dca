#pragma once

#include <SDL2/SDL.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets.h"
#include "frontend/sdl_handles.h"

namespace frontend {

// The game's clips as mixer chunks in the device's format. Synthesis (AudioClip::synthesize)
// and conversion run on worker threads, so start-up never waits for them; the main thread
// picks chunks up once they are ready. A pitch other than 1 is a chunk of its own, resampled
// so that it plays higher and shorter (or lower and longer) at the device's rate. A clip with
// a stream (the music) is never held whole on a 16-bit device: its stream is made on a worker
// instead, once, and played by a StreamMixer.
class ClipBank {
 public:
  struct DeviceFormat {
    int frequency = 44100;
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 2;
  };

  explicit ClipBank(DeviceFormat device, int workers = 2);
  ~ClipBank();
  ClipBank(const ClipBank&) = delete;
  ClipBank& operator=(const ClipBank&) = delete;

  // Queues every clip of `assets` at pitch 1, shortest first.
  void Prepare(const engine::Assets& assets);
  // The chunk, or null while it is being made (it is queued on the first ask).
  Mix_Chunk* Get(const engine::AudioClip& clip, float pitch);
  // Whether `clip` plays as a stream on this device.
  bool Streams(const engine::AudioClip& clip) const;
  // Its stream, or null while it is being made (queued on the first ask).
  engine::SampleStream* Stream(const engine::AudioClip& clip);
  // Blocks until everything queued so far is made (tests and benchmarks).
  void WaitIdle();

  // Converts float frames (mono or stereo at `rate`) to the device format, resampled to play
  // at `pitch`; returns the raw bytes.
  static std::vector<Uint8> Convert(const std::vector<float>& frames, int channels, int rate,
                                    float pitch, DeviceFormat device);

 private:
  // Clip, pitch in thousandths; a stream's pitch is 0 (it is resampled as it plays).
  using Key = std::pair<const engine::AudioClip*, int>;
  struct Sound {
    std::vector<Uint8> bytes;
    ChunkHandle chunk;
    std::unique_ptr<engine::SampleStream> stream;
  };
  Sound* Find(const Key& key);

  void Enqueue(const Key& key);
  void Work(std::stop_token stop);

  DeviceFormat device_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::deque<Key> queue_;
  int busy_ = 0;
  std::map<Key, std::unique_ptr<Sound>> sounds_;  // null while queued or being made
  std::vector<std::jthread> workers_;
};

}  // namespace frontend
