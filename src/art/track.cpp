#include "art/track.h"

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
}  // namespace

float Envelope::Level(float t, float held) const {
  if (t < 0) return 0;
  auto sustained = [&](float u) {
    if (u < attack) return attack > 0 ? u / attack : 1.0f;
    if (u < attack + decay) return 1 - (1 - sustain) * (u - attack) / decay;
    return sustain;
  };
  if (t < held) return sustained(t);
  if (release <= 0) return 0;
  const float r = (t - held) / release;
  return r >= 1 ? 0 : sustained(held) * (1 - r) * (1 - r);
}

Track::Track(float seconds, int channels, bool loop)
    : frames_(static_cast<std::size_t>(std::lround(seconds * kRate))),
      channels_(channels),
      loop_(loop),
      samples_(frames_ * static_cast<std::size_t>(channels), 0.0f) {}

float Track::Midi(float note) {
  return 440.0f * std::pow(2.0f, (note - 69) / 12);
}

void Track::Mix(std::size_t frame, float value, float pan) {
  if (frame >= frames_) {
    if (!loop_ || frames_ == 0) return;
    frame %= frames_;
  }
  if (channels_ == 1) {
    samples_[frame] += value;
    return;
  }
  // Equal-power pan.
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * 0.25f * 3.14159265f;
  samples_[frame * 2] += value * std::cos(angle);
  samples_[frame * 2 + 1] += value * std::sin(angle);
}

void Track::Add(const Tone& tone) {
  const float length = tone.envelope.Length(tone.held);
  const auto first = static_cast<std::size_t>(std::lround(tone.start * kRate));
  const auto count = static_cast<std::size_t>(std::lround(length * kRate));
  const float pole = tone.lowpassHz > 0 ? PoleCoefficient(tone.lowpassHz) : 1;
  const float second = tone.detune != 0 ? std::pow(2.0f, tone.detune / 1200) : 0;
  float phase = 0, phase2 = 0.37f, filtered = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    float hz = tone.hz;
    if (tone.hzEnd > 0 && tone.held > 0) {
      // Glides are exponential, as pitch is heard.
      hz = tone.hz * std::pow(tone.hzEnd / tone.hz, std::min(1.0f, t / tone.held));
    }
    if (tone.vibratoHz > 0) {
      hz *= std::pow(2.0f, tone.vibratoCents / 1200 * std::sin(kTwoPi * tone.vibratoHz * t));
    }
    phase += hz / kRate;
    phase -= std::floor(phase);
    float v = Oscillator(tone.wave, phase);
    if (second > 0) {
      phase2 += hz * second / kRate;
      phase2 -= std::floor(phase2);
      v = (v + Oscillator(tone.wave, phase2)) * 0.5f;
    }
    filtered += pole * (v - filtered);
    Mix(first + i, filtered * tone.gain * tone.envelope.Level(t, tone.held), tone.pan);
  }
}

void Track::Add(const Noise& noise) {
  const float length = noise.envelope.Length(noise.held);
  const auto first = static_cast<std::size_t>(std::lround(noise.start * kRate));
  const auto count = static_cast<std::size_t>(std::lround(length * kRate));
  const float low = noise.lowpassHz > 0 ? PoleCoefficient(noise.lowpassHz) : 1;
  const float high = noise.highpassHz > 0 ? PoleCoefficient(noise.highpassHz) : 0;
  float lp = 0, hp = 0;
  for (std::size_t i = 0; i < count; ++i) {
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    const float white = static_cast<float>(noiseState_) / 2147483648.0f - 1;
    lp += low * (white - lp);
    hp += high * (lp - hp);
    const float t = static_cast<float>(i) / kRate;
    Mix(first + i, (lp - hp) * noise.gain * noise.envelope.Level(t, noise.held), noise.pan);
  }
}

void Track::Kick(float start, float gain) {
  Tone body;
  body.start = start;
  body.held = 0.02f;
  body.hz = 130;
  body.hzEnd = 48;
  body.envelope = {0.002f, 0.02f, 1, 0.22f};
  body.gain = gain;
  Add(body);
  Noise click;
  click.start = start;
  click.held = 0.004f;
  click.envelope = {0.001f, 0.003f, 0.5f, 0.01f};
  click.gain = gain * 0.25f;
  click.lowpassHz = 3000;
  Add(click);
}

void Track::Snare(float start, float gain) {
  Noise rattle;
  rattle.start = start;
  rattle.held = 0.02f;
  rattle.envelope = {0.001f, 0.03f, 0.6f, 0.14f};
  rattle.gain = gain;
  rattle.lowpassHz = 7000;
  rattle.highpassHz = 900;
  Add(rattle);
  Tone body;
  body.start = start;
  body.held = 0.01f;
  body.hz = 200;
  body.hzEnd = 160;
  body.wave = Wave::Triangle;
  body.envelope = {0.001f, 0.02f, 0.8f, 0.08f};
  body.gain = gain * 0.6f;
  Add(body);
}

void Track::HiHat(float start, float gain) {
  Noise hat;
  hat.start = start;
  hat.held = 0.005f;
  hat.envelope = {0.001f, 0.01f, 0.5f, 0.04f};
  hat.gain = gain;
  hat.highpassHz = 6000;
  Add(hat);
}

void Track::Normalize(float peak) {
  float loudest = 0;
  for (float s : samples_)
    loudest = std::max(loudest, std::abs(s));
  if (loudest <= 0) return;
  const float k = peak / loudest;
  for (float& s : samples_)
    s = std::tanh(s * k * 1.2f) / std::tanh(1.2f);
}

}  // namespace art
