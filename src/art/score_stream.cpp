/*
 * Plays a score as an endless loop by running the voices that are sounding at the moment, one
 * frame at a time. The constructor prepares a fresh voice for each note, sorts the notes by start
 * and renders one period to measure its loudest sample. RenderRaw then starts notes as the frame
 * counter reaches them, sums the voices and wraps at the period's end; Render adds the level
 * shaping. Rewind sets up the state at frame 0, including tails from the period before.
 */
#include "art/score_stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <type_traits>

namespace art {

ScoreStream::ScoreStream(const Score& score)
    : channels_(score.channels()),
      period_(static_cast<std::size_t>(std::lround(score.seconds() * Track::kRate))) {
  std::uint32_t noise = Track::kNoiseSeed;
  for (const Score::Event& e : score.events()) {
    std::visit(
        [&](const auto& event) {
          using E = std::decay_t<decltype(event)>;
          // The voice kept here stays unplayed, since it is copied anew each period. For noise, a
          // second copy is run to its end just to learn the generator state for the next burst, so
          // the order of events in the score affects how later bursts sound.
          Note note{[&] {
            if constexpr (std::is_same_v<E, Noise>) {
              Voice v(event, noise);
              // Each burst draws on from where the one before it left the generator.
              Voice skip = v;
              while (!skip.done())
                skip.Next();
              noise = skip.noiseState();
              return v;
            } else {
              return Voice(event);
            }
          }()};
          note.first = static_cast<std::size_t>(std::lround(event.start * Track::kRate));
          // Equal-power pan, as Track mixes it.
          const float angle = (std::clamp(event.pan, -1.0f, 1.0f) + 1) * 0.25f * 3.14159265f;
          note.left = std::cos(angle);
          note.right = std::sin(angle);
          notes_.push_back(note);
        },
        e);
  }
  byStart_.resize(notes_.size());
  std::iota(byStart_.begin(), byStart_.end(), std::size_t{0});
  std::stable_sort(byStart_.begin(), byStart_.end(),
                   [&](std::size_t a, std::size_t b) { return notes_[a].first < notes_[b].first; });
  // A note sounds in at most two periods at once (its own and, ringing on, the next).
  sounding_.reserve(notes_.size() * 2);

  // One period through to find the loudest sample, as Track::Normalize does.
  Rewind();
  float loudest = 0;
  std::array<float, 2048> block{};
  for (std::size_t done = 0; done < period_;) {
    const std::size_t frames =
        std::min(period_ - done, block.size() / static_cast<std::size_t>(channels_));
    const std::span<float> part(block.data(), frames * static_cast<std::size_t>(channels_));
    // RenderRaw and not Render, because the scale that Render applies is what this pass works out.
    RenderRaw(part);
    for (float s : part)
      loudest = std::max(loudest, std::abs(s));
    done += frames;
  }
  // A silent score leaves `shape_` false, which avoids dividing by zero here and lets Render pass
  // the zeros through.
  shape_ = loudest > 0;
  if (shape_) scale_ = score.peak() / loudest;
  Rewind();
}

// Keeps `sounding_` sorted by note index, whatever order the notes start in. Float sums depend on
// the order of adding, so this order is part of getting the same samples as the whole mix.
void ScoreStream::Begin(std::size_t note, Voice voice) {
  const auto at = std::lower_bound(sounding_.begin(), sounding_.end(), note,
                                   [](const Sounding& s, std::size_t n) { return s.note < n; });
  sounding_.insert(at, Sounding{note, voice});
}

void ScoreStream::Rewind() {
  sounding_.clear();
  next_ = 0;
  at_ = 0;
  if (period_ == 0) return;
  // What the period before would still be playing at its end: the tails a whole loop folds
  // onto its start.
  for (std::size_t n = 0; n < notes_.size(); ++n) {
    const Note& note = notes_[n];
    // Only notes that start inside the period and outlast it leave a tail. One that starts 10
    // frames before the end and lasts 30 is advanced by 10 frames and comes in with 20 left.
    if (note.first >= period_ || note.first + note.start.length() <= period_) continue;
    Voice v = note.start;
    for (std::size_t i = note.first; i < period_; ++i)
      v.Next();
    Begin(n, v);
  }
}

void ScoreStream::RenderRaw(std::span<float> out) {
  const auto ch = static_cast<std::size_t>(channels_);
  for (std::size_t f = 0; f + ch <= out.size(); f += ch) {
    if (period_ == 0) {
      std::fill(out.begin(), out.end(), 0.0f);
      return;
    }
    while (next_ < byStart_.size() && notes_[byStart_[next_]].first <= at_) {
      const std::size_t n = byStart_[next_++];
      // Notes of zero length are passed over, so no voice that is already done gets played.
      if (notes_[n].first == at_ && notes_[n].start.length() > 0) Begin(n, notes_[n].start);
    }
    float left = 0, right = 0;
    for (Sounding& s : sounding_) {
      const float v = s.voice.Next();
      if (ch == 1) {
        left += v;
      } else {
        left += v * notes_[s.note].left;
        right += v * notes_[s.note].right;
      }
    }
    std::erase_if(sounding_, [](const Sounding& s) { return s.voice.done(); });
    out[f] = left;
    if (ch > 1) out[f + 1] = right;
    // Only the note cursor and the frame go back to 0; voices still sounding stay in the list and
    // ring on into the next period.
    if (++at_ == period_) {
      at_ = 0;
      next_ = 0;
    }
  }
}

void ScoreStream::Render(std::span<float> out) {
  RenderRaw(out);
  if (!shape_) return;
  // Soft saturation, divided by tanh(1.2) so that 1 maps to 1. Quieter values are lifted: a sample
  // scaled to 0.6 comes out near 0.74.
  const float knee = std::tanh(1.2f);
  for (float& s : out)
    s = std::tanh(s * scale_ * 1.2f) / knee;
}

}  // namespace art
