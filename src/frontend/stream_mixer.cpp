/*
 * Mixes the playing slots into the device's 16-bit output, resampling each stream on the way. The
 * main thread writes `controls_` under the mutex; each callback starts by copying them into
 * `playback_`, which the audio thread then uses without a lock. A new start number makes Begin
 * rewind the stream, after which Make interpolates between two source frames that ReadFrame
 * supplies from a rendered block.
 */
#include "frontend/stream_mixer.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/assets.h"

namespace frontend {

StreamMixer::StreamMixer(ClipBank::DeviceFormat device)
    : device_(device),
      samples_(kBlockFrames * static_cast<std::size_t>(std::max(1, device.channels))) {
  // Room for two channels whatever the clip has, so the audio thread need not allocate.
  for (Playback& p : playback_)
    p.block.resize(kBlockFrames * 2);
}

int StreamMixer::Acquire() {
  for (int s = 0; s < kSlots; ++s) {
    if (!used_[static_cast<std::size_t>(s)]) {
      used_[static_cast<std::size_t>(s)] = true;
      return s;
    }
  }
  return -1;
}

void StreamMixer::Release(int slot) {
  Stop(slot);
  used_[static_cast<std::size_t>(slot)] = false;
}

void StreamMixer::Play(int slot, engine::SampleStream& stream, const engine::AudioClip& clip,
                       float pitch, bool loop, int volume) {
  std::lock_guard lock(mutex_);
  // Two slots rendering one stream would each advance its position, so it is first taken from
  // whichever slot has it.
  for (Control& c : controls_) {
    if (c.stream == &stream) c.stream = nullptr;
  }
  Control& c = controls_[static_cast<std::size_t>(slot)];
  c.stream = &stream;
  // A fresh number restarts playback even when the same stream is played again in the same slot.
  c.start = ++starts_;
  // A 22050 Hz clip at pitch 1 on a 44100 Hz device steps 0.5 source frames per device frame, so
  // its 44100 frames last 88200. The lower pitch limit keeps a pitch of 0 from making the step, a
  // divisor below, zero.
  c.step =
      static_cast<double>(clip.sampleRate) * std::clamp(pitch, 0.05f, 4.0f) / device_.frequency;
  const auto sourceFrames = static_cast<double>(std::lround(clip.length * clip.sampleRate));
  c.frames = static_cast<std::size_t>(std::floor(sourceFrames / c.step));
  c.channels = std::clamp(clip.channels, 1, 2);
  c.loop = loop;
  c.paused = false;
  c.volume = volume;
}

// The audio thread plays from its own copy until TakeControls next gets the lock, so the stream
// may still be rendered shortly after this returns.
void StreamMixer::Stop(int slot) {
  std::lock_guard lock(mutex_);
  controls_[static_cast<std::size_t>(slot)].stream = nullptr;
}

void StreamMixer::SetPaused(int slot, bool paused) {
  std::lock_guard lock(mutex_);
  controls_[static_cast<std::size_t>(slot)].paused = paused;
}

void StreamMixer::SetVolume(int slot, int volume) {
  std::lock_guard lock(mutex_);
  controls_[static_cast<std::size_t>(slot)].volume = std::clamp(volume, 0, MIX_MAX_VOLUME);
}

void StreamMixer::Hook(void* self, Uint8* out, int len) {
  static_cast<StreamMixer*>(self)->MixInto(out, len);
}

void StreamMixer::TakeControls() {
  // The main thread holds the lock only to set a field: if it has it now, the slots keep what
  // they had for one more callback rather than wait.
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return;
  // Only the control is replaced, not the position, so a change of volume or pause carries on from
  // the same frame.
  for (std::size_t s = 0; s < playback_.size(); ++s)
    playback_[s].control = controls_[s];
}

void StreamMixer::ReadFrame(Playback& p, std::array<float, 2>& into) {
  if (p.blockAt == p.blockFrames) {
    const auto ch = static_cast<std::size_t>(p.control.channels);
    p.blockFrames = kBlockFrames;
    p.control.stream->Render(std::span(p.block).first(p.blockFrames * ch));
    p.blockAt = 0;
  }
  const auto ch = static_cast<std::size_t>(p.control.channels);
  const float* frame = p.block.data() + p.blockAt * ch;
  // For a mono clip `ch - 1` is 0, so both sides get the same sample.
  into = {frame[0], frame[ch - 1]};
  ++p.blockAt;
}

void StreamMixer::Begin(Playback& p) {
  p.started = p.control.start;
  p.control.stream->Rewind();
  // Equal counters mark the block as used up, so the first ReadFrame renders afresh from the
  // rewound stream.
  p.blockAt = p.blockFrames = 0;
  p.made = 0;
  p.at = 0;
  p.ended = p.control.frames == 0;
  ReadFrame(p, p.prev);
  ReadFrame(p, p.next);
}

// Resampled linearly, as ClipBank::Convert does a whole clip: at pitch 1 on a 44.1 kHz device
// the frames pass unchanged.
std::size_t StreamMixer::Make(Playback& p, Sint16* out, std::size_t frames) {
  const auto outChannels = static_cast<std::size_t>(std::max(1, device_.channels));
  const bool stereo = p.control.channels == 2;
  std::size_t i = 0;
  for (; i < frames; ++i) {
    // Returns fewer than `frames` only when a clip that does not loop ends. A looping one just
    // reads on: any wrapping is left to the stream's Render.
    if (!p.control.loop && p.made >= p.control.frames) {
      p.ended = true;
      break;
    }
    const auto f = static_cast<float>(p.at);
    for (std::size_t c = 0; c < outChannels; ++c) {
      float v = 0;
      if (outChannels == 1 && stereo) {
        v = (p.prev[0] + p.prev[1]) * 0.5f * (1 - f) + (p.next[0] + p.next[1]) * 0.5f * f;
      } else {
        // Device channels past the second repeat the right side.
        const std::size_t side = std::min<std::size_t>(c, 1);
        v = p.prev[side] * (1 - f) + p.next[side] * f;
      }
      out[i * outChannels + c] = static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    }
    ++p.made;
    p.at += p.control.step;
    // A step above 1 can pass several source frames: from 0 with step 2.5, two are shifted through
    // and `at` is left at 0.5.
    while (p.at >= 1) {
      p.at -= 1;
      p.prev = p.next;
      ReadFrame(p, p.next);
    }
  }
  return i;
}

void StreamMixer::MixInto(Uint8* out, int len) {
  TakeControls();
  const auto outChannels = static_cast<std::size_t>(std::max(1, device_.channels));
  const std::size_t frameBytes = outChannels * sizeof(Sint16);
  const std::size_t total = static_cast<std::size_t>(std::max(0, len)) / frameBytes;
  for (Playback& p : playback_) {
    if (p.control.stream == nullptr) {
      p.ended = true;
      continue;
    }
    if (p.control.start != p.started) Begin(p);
    // A paused slot reads nothing, so it resumes where it stopped; one at volume 0 keeps moving.
    if (p.ended || p.control.paused) continue;
    // Make can return 0 once the clip has ended, so without the test of `ended` this loop would
    // never finish.
    for (std::size_t done = 0; done < total && !p.ended;) {
      const std::size_t made = Make(p, samples_.data(), std::min(kBlockFrames, total - done));
      // Adds to what `out` already holds, which is how the slots sound together.
      SDL_MixAudioFormat(out + done * frameBytes, reinterpret_cast<const Uint8*>(samples_.data()),
                         AUDIO_S16SYS, static_cast<Uint32>(made * frameBytes), p.control.volume);
      done += made;
    }
  }
}

}  // namespace frontend
