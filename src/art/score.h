#pragma once

#include <variant>
#include <vector>

#include "art/track.h"

namespace art {

// What a piece of music plays, note by note in the order written, before any sample is made:
// a track mixes it whole, a stream plays it piece by piece. Its loudest moment is brought to
// `peak` (Track::Normalize).
class Score {
 public:
  using Event = std::variant<Tone, Noise>;

  Score(float seconds, int channels, float peak)
      : seconds_(seconds), channels_(channels), peak_(peak) {}

  float seconds() const { return seconds_; }
  int channels() const { return channels_; }
  float peak() const { return peak_; }
  const std::vector<Event>& events() const { return events_; }

  void Add(const Tone& tone) { events_.emplace_back(tone); }
  void Add(const Noise& noise) { events_.emplace_back(noise); }
  // A kick drum, a snare and a closed hi-hat at `start`.
  void Kick(float start, float gain);
  void Snare(float start, float gain);
  void HiHat(float start, float gain);

 private:
  float seconds_;
  int channels_;
  float peak_;
  std::vector<Event> events_;
};

// The score mixed whole into a looping track (what rings past the end folded onto the start),
// normalised.
std::vector<float> RenderLoop(const Score& score);

}  // namespace art
