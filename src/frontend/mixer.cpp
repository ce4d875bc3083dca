#include "frontend/mixer.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio_source.h"
#include "engine/engine.h"

namespace frontend {

namespace {
constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
constexpr int kInitialChannels = 16;
}  // namespace

Mixer::Mixer(engine::Engine& engine) : engine_(engine), audio_(SDL_INIT_AUDIO) {
  if (!audio_.ok() || Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
    engine_.log().Write(engine::LogLevel::Warning, std::string("No audio device (") +
                                                       SDL_GetError() + "): the game runs silent");
    return;
  }
  open_ = true;
  if (const char* name = SDL_GetCurrentAudioDriver()) driver_ = name;
  ClipBank::DeviceFormat format;
  int channels = 2;
  Mix_QuerySpec(&format.frequency, &format.format, &channels);
  format.channels = channels;
  channels_ = Mix_AllocateChannels(kInitialChannels);
  for (int c = channels_ - 1; c >= 0; --c)
    freeChannels_.push_back(c);
  bank_ = std::make_unique<ClipBank>(format);
  if (format.format == AUDIO_S16SYS) {
    streams_ = std::make_unique<StreamMixer>(format);
    Mix_HookMusic(&StreamMixer::Hook, streams_.get());
  }
  bank_->Prepare(engine_.assets());
}

Mixer::~Mixer() {
  if (!open_) return;
  Mix_HookMusic(nullptr, nullptr);  // waits for a callback under way
  Mix_HaltChannel(-1);
  streams_.reset();
  bank_.reset();  // its chunks and streams go before the device
  Mix_CloseAudio();
}

Mixer::Voice& Mixer::VoiceFor(const engine::AudioSource& source) {
  for (Voice& v : voices_) {
    if (v.source == &source) return v;
  }
  if (freeChannels_.empty()) {
    const int more = channels_;
    channels_ = Mix_AllocateChannels(channels_ * 2);
    for (int c = channels_ - 1; c >= more; --c)
      freeChannels_.push_back(c);
  }
  Voice v;
  v.source = &source;
  v.channel = freeChannels_.back();
  freeChannels_.pop_back();
  // A source already playing when first seen (play on awake) counts as a new play.
  v.serial = source.isPlaying() ? source.playSerial() - 1 : source.playSerial();
  voices_.push_back(v);
  return voices_.back();
}

void Mixer::Halt(Voice& v) {
  Mix_HaltChannel(v.channel);
  if (v.slot >= 0) streams_->Stop(v.slot);
}

// Starts the pending clip once its sound is made.
void Mixer::Start(Voice& v) {
  if (streams_ != nullptr && bank_->Streams(*v.clip)) {
    engine::SampleStream* stream = bank_->Stream(*v.clip);
    if (stream == nullptr) return;
    if (v.slot < 0) v.slot = streams_->Acquire();
    if (v.slot < 0) return;  // every slot plays: waits for one
    streams_->Play(v.slot, *stream, *v.clip, v.pitch, v.loop, std::max(0, v.volume));
  } else if (Mix_Chunk* chunk = bank_->Get(*v.clip, v.pitch)) {
    Mix_PlayChannel(v.channel, chunk, v.loop ? -1 : 0);
  } else {
    return;
  }
  v.pending = false;
}

void Mixer::Follow(Voice& v, const engine::AudioSource& source) {
  if (source.playSerial() != v.serial) {
    v.serial = source.playSerial();
    Halt(v);
    v.paused = false;
    v.pending = source.isPlaying() && source.clip != nullptr;
    v.clip = source.clip;
    v.pitch = source.pitch;
    v.loop = source.loop;
  }
  if (v.pending) {
    if (!source.isPlaying() && !source.isPaused()) {
      v.pending = false;  // stopped before its sound was ready
    } else {
      Start(v);
    }
  }
  if (source.isPaused() != v.paused) {
    v.paused = source.isPaused();
    if (v.slot >= 0) streams_->SetPaused(v.slot, v.paused);
    if (v.paused) {
      Mix_Pause(v.channel);
    } else {
      Mix_Resume(v.channel);
    }
  }
  // Stop() rewinds the source, an ended clip does not: an ended clip is left to finish on the
  // device, which started it a little after the engine's clock did.
  const bool stopped = !source.isPlaying() && !source.isPaused() && source.time() == 0;
  if (stopped && Mix_Playing(v.channel) != 0) Mix_HaltChannel(v.channel);
  if (stopped && v.slot >= 0) streams_->Stop(v.slot);
  const int volume =
      source.mute
          ? 0
          : static_cast<int>(std::lround(std::clamp(source.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  if (volume != v.volume) {
    v.volume = volume;
    Mix_Volume(v.channel, volume);
    if (v.slot >= 0) streams_->SetVolume(v.slot, volume);
  }
}

void Mixer::Update() {
  if (!ok()) return;
  for (Voice& v : voices_)
    v.seen = false;
  for (const engine::AudioSource* source : engine_.audioSources()) {
    Voice& v = VoiceFor(*source);
    v.seen = true;
    Follow(v, *source);
  }
  // Sources that are gone free their channels.
  for (const Voice& v : voices_) {
    if (!v.seen) {
      Mix_HaltChannel(v.channel);
      if (v.slot >= 0) streams_->Release(v.slot);
      freeChannels_.push_back(v.channel);
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.seen; });
}

}  // namespace frontend
