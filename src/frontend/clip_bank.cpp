/*
 * Turns audio clips into sounds ready for the device on worker threads, so that a caller asking
 * for one never waits for its synthesis. Get and Stream look a sound up by clip and pitch; a
 * missing one is queued and null is returned until a worker has stored it. The map, the queue and
 * the busy count are shared under one mutex, while synthesis and conversion run outside it.
 * Prepare queues the clips ahead of their first use.
 */
#include "frontend/clip_bank.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>

namespace frontend {

ClipBank::ClipBank(DeviceFormat device, int workers) : device_(device) {
  for (int i = 0; i < std::max(1, workers); ++i) {
    workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
  }
}

ClipBank::~ClipBank() {
  // Every worker is told to stop before the first join, so they wind down together rather than one
  // after another.
  for (auto& w : workers_)
    w.request_stop();
  wake_.notify_all();
  workers_.clear();  // joins; a synthesis under way finishes first
}

void ClipBank::Prepare(const engine::Assets& assets) {
  std::vector<const engine::AudioClip*> clips;
  for (const auto& [name, clip] : assets.clips())
    clips.push_back(clip.get());
  // Workers take keys from the front of the queue, so the shortest clips are begun first.
  std::stable_sort(clips.begin(), clips.end(),
                   [](const auto* a, const auto* b) { return a->length < b->length; });
  for (const auto* clip : clips)
    Enqueue({clip, Streams(*clip) ? 0 : 1000});
}

// A clip with a stream is streamed only to a 16-bit device; on other formats it is converted
// whole, like the rest.
bool ClipBank::Streams(const engine::AudioClip& clip) const {
  return clip.stream && device_.format == AUDIO_S16SYS;
}

// Null means not ready, whether the key is new or still in work. The pointer may be used after the
// lock is gone because a finished sound is not replaced: Enqueue ignores a key it already has.
ClipBank::Sound* ClipBank::Find(const Key& key) {
  {
    std::lock_guard lock(mutex_);
    auto it = sounds_.find(key);
    if (it != sounds_.end()) return it->second.get();
  }
  // Enqueue takes the same mutex, so the lock above must be released by now.
  Enqueue(key);
  return nullptr;
}

engine::SampleStream* ClipBank::Stream(const engine::AudioClip& clip) {
  if (!Streams(clip)) return nullptr;
  Sound* sound = Find({&clip, 0});
  return sound != nullptr ? sound->stream.get() : nullptr;
}

void ClipBank::Enqueue(const Key& key) {
  {
    std::lock_guard lock(mutex_);
    // The empty entry marks the key as requested, so asking again while it is in work, or after it
    // failed, does not queue it twice.
    if (!sounds_.try_emplace(key).second) return;
    queue_.push_back(key);
  }
  wake_.notify_one();
}

// The key holds the pitch in thousandths, so 1.5 becomes 1500 and nearby pitches share one sound.
// The clamp keeps it between 50 and 4000, clear of the 0 that stands for a stream.
Mix_Chunk* ClipBank::Get(const engine::AudioClip& clip, float pitch) {
  Sound* sound =
      Find({&clip, static_cast<int>(std::lround(std::clamp(pitch, 0.05f, 4.0f) * 1000))});
  return sound != nullptr ? sound->chunk.get() : nullptr;
}

void ClipBank::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

// Returns interleaved samples in the device's format, or nothing for unusable input or when SDL's
// stream cannot be set up.
std::vector<Uint8> ClipBank::Convert(const std::vector<float>& frames, int channels, int rate,
                                     float pitch, DeviceFormat device) {
  if (frames.empty() || channels <= 0 || rate <= 0 || pitch <= 0) return {};
  const auto ch = static_cast<std::size_t>(channels);
  const std::size_t inFrames = frames.size() / ch;
  // Resampled here (linear), so that the length is exact: a pitch of 2 plays in half the time.
  // SDL's stream then only converts the sample format and the channel count.
  const double step = static_cast<double>(rate) * pitch / device.frequency;
  const auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(inFrames) / step));
  // The usual device (16-bit, mono or stereo) is written in one pass, straight into its format:
  // no resampled copy and no stream holding the clip twice over.
  if (device.format == AUDIO_S16SYS && (device.channels == 1 || device.channels == 2) &&
      channels <= 2) {
    const auto out = static_cast<std::size_t>(device.channels);
    std::vector<Uint8> bytes(outFrames * out * sizeof(Sint16));
    auto* samples = reinterpret_cast<Sint16*>(bytes.data());
    auto sample = [&](std::size_t frame, std::size_t c) {
      return frames[frame * ch + std::min(c, ch - 1)];
    };
    for (std::size_t i = 0; i < outFrames; ++i) {
      const double at = static_cast<double>(i) * step;
      const auto k = std::min(static_cast<std::size_t>(at), inFrames - 1);
      const auto f = static_cast<float>(at - static_cast<double>(k));
      // The last frame has no successor and blends with itself.
      const std::size_t next = std::min(k + 1, inFrames - 1);
      for (std::size_t c = 0; c < out; ++c) {
        // Mono from stereo is the two sides' mean; stereo from mono the one side twice.
        float v = out == 1 && ch == 2 ? (sample(k, 0) + sample(k, 1)) * 0.5f * (1 - f) +
                                            (sample(next, 0) + sample(next, 1)) * 0.5f * f
                                      : sample(k, c) * (1 - f) + sample(next, c) * f;
        // Clamped before the cast, as a value beyond 16 bits would not convert; 1.0 becomes 32767.
        v = std::clamp(v, -1.0f, 1.0f);
        samples[i * out + c] = static_cast<Sint16>(v * 32767.0f);
      }
    }
    return bytes;
  }
  std::vector<float> resampled;
  const std::vector<float>* source = &frames;
  // At a step of 1 the caller's frames are used directly, without a copy.
  if (std::abs(step - 1) > 1e-9) {
    resampled.resize(outFrames * ch);
    for (std::size_t i = 0; i < outFrames; ++i) {
      const double at = static_cast<double>(i) * step;
      const auto k = static_cast<std::size_t>(at);
      const auto f = static_cast<float>(at - static_cast<double>(k));
      const std::size_t next = std::min(k + 1, inFrames - 1);
      for (std::size_t c = 0; c < ch; ++c) {
        resampled[i * ch + c] = frames[k * ch + c] * (1 - f) + frames[next * ch + c] * f;
      }
    }
    source = &resampled;
  }
  // Both rates are the device's, so SDL leaves the length alone.
  AudioStreamHandle stream(
      SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), device.frequency,
                         device.format, static_cast<Uint8>(device.channels), device.frequency));
  if (!stream) return {};
  if (SDL_AudioStreamPut(stream.get(), source->data(),
                         static_cast<int>(source->size() * sizeof(float))) != 0 ||
      SDL_AudioStreamFlush(stream.get()) != 0) {
    return {};
  }
  std::vector<Uint8> bytes;
  // Grown by what is available, then cut back to what was actually read.
  while (const int available = SDL_AudioStreamAvailable(stream.get())) {
    const std::size_t at = bytes.size();
    bytes.resize(at + static_cast<std::size_t>(available));
    const int got = SDL_AudioStreamGet(stream.get(), bytes.data() + at, available);
    bytes.resize(at + static_cast<std::size_t>(std::max(0, got)));
    if (got <= 0) break;
  }
  return bytes;
}

void ClipBank::Work(std::stop_token stop) {
  while (true) {
    Key key;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      key = queue_.front();
      queue_.pop_front();
      // Raised under the same lock as the pop, so WaitIdle cannot see an empty queue while this
      // key is still being worked on.
      ++busy_;
    }
    auto sound = std::make_unique<Sound>();
    const engine::AudioClip& clip = *key.first;
    // Pitch key 0 opens the clip's stream; other keys are synthesized in full.
    if (key.second == 0) {
      sound->stream = clip.stream();
    } else if (clip.synthesize) {
      sound->bytes = Convert(clip.synthesize(), clip.channels, clip.sampleRate,
                             static_cast<float>(key.second) / 1000, device_);
    }
    if (!sound->bytes.empty()) {
      // The chunk points into `bytes` without copying them, so both live in the same Sound.
      sound->chunk.reset(
          Mix_QuickLoad_RAW(sound->bytes.data(), static_cast<Uint32>(sound->bytes.size())));
    }
    bool idle = false;
    {
      std::lock_guard lock(mutex_);
      // Stored even when nothing was produced; Get and Stream then keep returning null for this
      // key.
      sounds_[key] = std::move(sound);
      --busy_;
      idle = queue_.empty() && busy_ == 0;
    }
    // Synthesis leaves freed buffers in the workers' allocator arenas: give them back once the
    // queue is done.
    if (idle) malloc_trim(0);
    idle_.notify_all();
  }
}

}  // namespace frontend
