#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "art/score.h"
#include "art/voice.h"
#include "engine/assets.h"

namespace art {

// A score played as an endless loop, a few frames at a time: the same samples as RenderLoop's
// whole buffer, period after period, with the notes that ring past the end carried on into the
// next period rather than folded back. Holds the notes under way, never the samples.
class ScoreStream final : public engine::SampleStream {
 public:
  // Plays the score through once to find its loudest sample (for the normalisation).
  explicit ScoreStream(const Score& score);

  void Rewind() override;
  void Render(std::span<float> out) override;

 private:
  struct Note {
    Voice start;                // as it begins
    std::size_t first = 0;      // frame of the period it begins at
    float left = 1, right = 0;  // pan gains (left alone for mono)
  };
  struct Sounding {
    std::size_t note = 0;  // index in notes_: the order the track mixes them in
    Voice voice;
  };

  void RenderRaw(std::span<float> out);
  void Begin(std::size_t note, Voice voice);

  int channels_;
  std::size_t period_;
  std::vector<Note> notes_;
  std::vector<std::size_t> byStart_;  // notes_ indices, earliest first
  std::vector<Sounding> sounding_;    // in notes_ order; capacity reserved up front
  std::size_t next_ = 0;              // next of byStart_ to begin in this period
  std::size_t at_ = 0;                // frame within the period
  bool shape_ = false;
  float scale_ = 1;
};

}  // namespace art
