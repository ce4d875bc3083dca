#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace art {

// How a sound's loudness moves: a rise, a fall to the held level, and a fade after release.
struct Envelope {
  float attack = 0.005f;  // seconds
  float decay = 0.1f;
  float sustain = 0.7f;  // level while held, 0..1
  float release = 0.1f;
  // The level `t` seconds after the start of a note held for `held` seconds.
  float Level(float t, float held) const;
  // How long a note held for `held` seconds sounds.
  float Length(float held) const { return held + release; }
};

enum class Wave { Sine, Triangle, Square, Saw };

struct Tone {
  float start = 0;    // seconds
  float held = 0.1f;  // seconds before the release
  float hz = 440;
  float hzEnd = 0;  // glides to this pitch over the held time; 0: no glide
  Wave wave = Wave::Sine;
  Envelope envelope;
  float gain = 0.5f;
  float pan = 0;     // -1 left .. 1 right (stereo tracks)
  float detune = 0;  // cents; a second voice this far above thickens the sound
  float vibratoHz = 0;
  float vibratoCents = 0;
  float lowpassHz = 0;  // one-pole low-pass; 0: none
};

struct Noise {
  float start = 0;
  float held = 0.05f;
  Envelope envelope;
  float gain = 0.3f;
  float pan = 0;
  float lowpassHz = 0;   // 0: none
  float highpassHz = 0;  // 0: none
};

// A buffer that notes are mixed into, at 44.1 kHz, mono or stereo (interleaved). A looping
// track wraps what sounds past its end around to its start, so the loop joins seamlessly.
class Track {
 public:
  static constexpr int kRate = 44100;
  // Where the noise generator starts: each track's noise is the same every time it is made.
  static constexpr std::uint32_t kNoiseSeed = 0x9E3779B9u;

  Track(float seconds, int channels, bool loop = false);

  std::size_t frames() const { return frames_; }
  int channels() const { return channels_; }
  float seconds() const { return static_cast<float>(frames_) / kRate; }

  void Add(const Tone& tone);
  void Add(const Noise& noise);
  // Scales the whole track so that its loudest sample is `peak`, then rounds off the peaks.
  void Normalize(float peak);
  std::vector<float> Take() { return std::move(samples_); }

  // The pitch of MIDI note `note` (69 = A4 = 440 Hz).
  static float Midi(float note);

 private:
  void Mix(std::size_t frame, float value, float pan);

  std::size_t frames_;
  int channels_;
  bool loop_;
  std::vector<float> samples_;
  std::uint32_t noiseState_ = kNoiseSeed;
};

}  // namespace art
