/*
 * Computes a single tone or noise burst one sample at a time. Next picks the tone or the noise
 * path and then advances at_, from which both paths derive the time for the envelope. Phases,
 * filter states and the generator carry over from call to call, so samples come strictly in order,
 * and the caller watches done() because Next does not check the length.
 */
#include "art/voice.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
constexpr float kTwoPi = 6.28318530717958f;

float Oscillator(Wave wave, float phase) {  // phase 0..1
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      return 4 * std::abs(phase - 0.5f) - 1;
    case Wave::Square:
      // Softened edges keep the square from buzzing harshly.
      return std::tanh(6 * std::sin(kTwoPi * phase)) * 0.8f;
    case Wave::Saw:
      return 2 * phase - 1;
  }
  return 0;
}

// One-pole filter coefficient for a cut-off frequency.
float PoleCoefficient(float hz) {
  return 1 - std::exp(-kTwoPi * hz / static_cast<float>(Track::kRate));
}

std::size_t Samples(float seconds) {
  return static_cast<std::size_t>(std::lround(seconds * Track::kRate));
}
}  // namespace

// Neutral values switch parts off: a pole of 1 passes the signal unchanged and a second_ of 0
// means no second oscillator. A detune of 1200 cents gives a ratio of 2, one octave up.
Voice::Voice(const Tone& tone)
    : isNoise_(false),
      tone_(tone),
      length_(Samples(tone.envelope.Length(tone.held))),
      pole_(tone.lowpassHz > 0 ? PoleCoefficient(tone.lowpassHz) : 1),
      second_(tone.detune != 0 ? std::pow(2.0f, tone.detune / 1200) : 0) {}

Voice::Voice(const Noise& noise, std::uint32_t noiseState)
    : isNoise_(true),
      noise_(noise),
      length_(Samples(noise.envelope.Length(noise.held))),
      low_(noise.lowpassHz > 0 ? PoleCoefficient(noise.lowpassHz) : 1),
      high_(noise.highpassHz > 0 ? PoleCoefficient(noise.highpassHz) : 0),
      noiseState_(noiseState) {}

float Voice::Next() {
  const float v = isNoise_ ? NextNoise() : NextTone();
  ++at_;
  return v;
}

float Voice::NextTone() {
  const float t = static_cast<float>(at_) / Track::kRate;
  float hz = tone_.hz;
  if (tone_.hzEnd > 0 && tone_.held > 0) {
    // Glides are exponential, as pitch is heard.
    hz = tone_.hz * std::pow(tone_.hzEnd / tone_.hz, std::min(1.0f, t / tone_.held));
  }
  if (tone_.vibratoHz > 0) {
    hz *= std::pow(2.0f, tone_.vibratoCents / 1200 * std::sin(kTwoPi * tone_.vibratoHz * t));
  }
  // Adding up the phase, rather than computing it from t, keeps the wave continuous while glide
  // and vibrato change hz.
  phase_ += hz / Track::kRate;
  phase_ -= std::floor(phase_);
  float v = Oscillator(tone_.wave, phase_);
  if (second_ > 0) {
    phase2_ += hz * second_ / Track::kRate;
    phase2_ -= std::floor(phase2_);
    v = (v + Oscillator(tone_.wave, phase2_)) * 0.5f;
  }
  filtered_ += pole_ * (v - filtered_);
  return filtered_ * tone_.gain * tone_.envelope.Level(t, tone_.held);
}

float Voice::NextNoise() {
  // A xorshift step: a state of 0 would stay 0 for good.
  noiseState_ ^= noiseState_ << 13;
  noiseState_ ^= noiseState_ >> 17;
  noiseState_ ^= noiseState_ << 5;
  const float white = static_cast<float>(noiseState_) / 2147483648.0f - 1;
  lp_ += low_ * (white - lp_);
  // Subtracting this slower average leaves the high part; with high_ at 0, hp_ stays 0 and nothing
  // is removed.
  hp_ += high_ * (lp_ - hp_);
  const float t = static_cast<float>(at_) / Track::kRate;
  return (lp_ - hp_) * noise_.gain * noise_.envelope.Level(t, noise_.held);
}

}  // namespace art
