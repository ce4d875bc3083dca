/*
 * Mixes tones and noise bursts into one float buffer. Each Add turns a start time into a frame,
 * runs a Voice until it is done and hands every value to Mix, which pans it and sums it into the
 * samples. Sums are not limited on the way, so Normalize belongs after the last Add, and Take
 * comes last because it moves the buffer out.
 */
#include "art/track.h"

#include <algorithm>
#include <cmath>

#include "art/voice.h"

namespace art {

float Envelope::Level(float t, float held) const {
  if (t < 0) return 0;
  auto sustained = [&](float u) {
    if (u < attack) return attack > 0 ? u / attack : 1.0f;
    if (u < attack + decay) return 1 - (1 - sustain) * (u - attack) / decay;
    return sustain;
  };
  // The fade starts from the level reached at release, so a short note does not jump: with attack
  // 0.1 and held 0.05 it fades from 0.5.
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
    // A loop of 10 frames puts frame 12 on frame 2; a one-shot track drops it.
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
  const auto first = static_cast<std::size_t>(std::lround(tone.start * kRate));
  Voice voice(tone);
  for (std::size_t i = 0; !voice.done(); ++i)
    Mix(first + i, voice.Next(), tone.pan);
}

void Track::Add(const Noise& noise) {
  const auto first = static_cast<std::size_t>(std::lround(noise.start * kRate));
  Voice voice(noise, noiseState_);
  for (std::size_t i = 0; !voice.done(); ++i)
    Mix(first + i, voice.Next(), noise.pan);
  // The next burst continues the random sequence instead of repeating this one.
  noiseState_ = voice.noiseState();
}

void Track::Normalize(float peak) {
  float loudest = 0;
  for (float s : samples_)
    loudest = std::max(loudest, std::abs(s));
  // A silent track has no peak to divide by.
  if (loudest <= 0) return;
  const float k = peak / loudest;
  for (float& s : samples_)
    s = std::tanh(s * k * 1.2f) / std::tanh(1.2f);
}

}  // namespace art
