#pragma once

#include <cstddef>
#include <cstdint>

#include "art/track.h"

namespace art {

// One note or noise burst sample by sample, as a track mixes it in: the value before panning.
// Tracks and streams share it, so a streamed loop makes the very samples of the whole one.
class Voice {
 public:
  explicit Voice(const Tone& tone);
  // A noise burst draws from the generator state `noiseState` onwards.
  Voice(const Noise& noise, std::uint32_t noiseState);

  // How many samples it sounds for.
  std::size_t length() const { return length_; }
  bool done() const { return at_ >= length_; }
  // The next sample.
  float Next();
  // The noise generator's state after the samples made so far.
  std::uint32_t noiseState() const { return noiseState_; }

 private:
  float NextTone();
  float NextNoise();

  bool isNoise_;
  Tone tone_;
  Noise noise_;
  std::size_t length_ = 0;
  std::size_t at_ = 0;
  // Tone: filter pole, detuned second voice, phases, filter state.
  float pole_ = 1;
  float second_ = 0;
  float phase_ = 0, phase2_ = 0.37f, filtered_ = 0;
  // Noise: low- and high-pass poles and states, the generator.
  float low_ = 1, high_ = 0, lp_ = 0, hp_ = 0;
  std::uint32_t noiseState_ = 0;
};

}  // namespace art
