/*
 * Writes two loops of background music as lists of timed notes, then hands each out as a whole
 * buffer or as a stream. Pad, Pluck and Bass turn MIDI notes into tones of a fixed character and
 * append them to the score they are given; drums go through the score's own methods. Each score
 * function walks its bars and picks chord and bass root from tables by one shared index. Buffer
 * and stream start from the same score function, so a change to a tune reaches both.
 */
#include "art/music.h"

#include <array>

#include "art/score_stream.h"
#include "art/track.h"

namespace art {

namespace {
using Chord = std::array<float, 4>;  // MIDI notes, lowest first

// Adds one tone per chord note, so `gain` applies to each of the four and not to the chord as a
// whole. Notes 0 and 2 lean left, 1 and 3 right, which spreads the chord across the stereo field.
void Pad(Score& t, float start, float held, const Chord& chord, float gain) {
  for (std::size_t i = 0; i < chord.size(); ++i) {
    Tone pad;
    pad.start = start;
    pad.held = held;
    pad.hz = Track::Midi(chord[i]);
    pad.wave = Wave::Saw;
    pad.detune = 9;
    pad.envelope = {0.5f, 0.8f, 0.7f, 1.2f};
    pad.gain = gain;
    pad.lowpassHz = 1100;
    pad.pan = i % 2 == 0 ? -0.35f : 0.35f;
    t.Add(pad);
  }
}

// The note is held for a fixed 0.03 s, so `release` decides how long it rings: 0.12 s for the
// game's arpeggio, 0.9 s for the menu's bell.
void Pluck(Score& t, float start, float note, Wave wave, float gain, float pan, float cutoff,
           float release = 0.25f) {
  Tone p;
  p.start = start;
  p.held = 0.03f;
  p.hz = Track::Midi(note);
  p.wave = wave;
  p.envelope = {0.003f, 0.08f, 0.35f, release};
  p.gain = gain;
  p.pan = pan;
  p.lowpassHz = cutoff;
  t.Add(p);
}

void Bass(Score& t, float start, float held, float note, Wave wave, float gain, float cutoff) {
  Tone b;
  b.start = start;
  b.held = held;
  b.hz = Track::Midi(note);
  b.wave = wave;
  b.envelope = {0.01f, 0.1f, 0.75f, 0.08f};
  b.gain = gain;
  b.lowpassHz = cutoff;
  t.Add(b);
}
}  // namespace

Score MenuScore() {
  constexpr float kBeat = 60.0f / 80;
  constexpr float kBar = kBeat * 4;
  // The length has to match the bars written below: 8 bars of 4 beats at 0.75 s make 24 s. A
  // mismatch would put a gap or an overlap at the seam.
  Score t(kMenuLoopSeconds, 2, 0.6f);
  const std::array<Chord, 4> chords = {Chord{53, 57, 60, 64}, Chord{57, 60, 64, 67},
                                       Chord{50, 57, 60, 65}, Chord{48, 55, 59, 64}};
  const std::array<float, 4> roots = {41, 45, 38, 36};
  const std::array<int, 8> arp = {0, 1, 2, 3, 2, 1, 3, 2};
  for (int bar = 0; bar < 8; ++bar) {
    // Each chord lasts two bars: bars 0 and 1 give index 0, bars 6 and 7 give 3. A ninth bar would
    // run past the four-entry tables.
    const std::size_t c = static_cast<std::size_t>(bar / 2);
    const float at = static_cast<float>(bar) * kBar;
    if (bar % 2 == 0) Pad(t, at, kBar * 2 - 0.4f, chords[c], 0.07f);
    Bass(t, at, kBeat * 1.8f, roots[c], Wave::Triangle, 0.32f, 700);
    // The half-bar note is a fifth above the root in even bars and an octave above it in odd ones:
    // root 41 gives 48, then 53.
    Bass(t, at + kBeat * 2, kBeat * 1.6f, roots[c] + (bar % 2 == 0 ? 7 : 12), Wave::Triangle, 0.26f,
         700);
    for (int step = 0; step < 8; ++step) {
      const float note =
          chords[c][static_cast<std::size_t>(arp[static_cast<std::size_t>(step)])] + 12;
      Pluck(t, at + static_cast<float>(step) * kBeat / 2, note, Wave::Triangle, 0.12f,
            step % 2 == 0 ? -0.5f : 0.5f, 2600, 0.45f);
    }
    t.Kick(at, 0.45f);
    t.Kick(at + kBeat * 2.5f, 0.3f);
    for (int beat = 0; beat < 4; ++beat)
      t.HiHat(at + (static_cast<float>(beat) + 0.5f) * kBeat, 0.05f);
    // A bell answers at the end of every other bar.
    if (bar % 2 == 1) {
      Pluck(t, at + kBeat * 3, chords[c][3] + 24, Wave::Sine, 0.1f, 0.2f, 0, 0.9f);
      // In the last bar this note starts at 23.625 s, so its release crosses the 24 s end and
      // sounds over the start of the loop.
      Pluck(t, at + kBeat * 3.5f, chords[c][2] + 24, Wave::Sine, 0.08f, -0.2f, 0, 0.9f);
    }
  }
  return t;
}

Score GameScore() {
  constexpr float kBeat = 60.0f / 120;
  constexpr float kBar = kBeat * 4;
  Score t(kGameLoopSeconds, 2, 0.6f);
  const std::array<Chord, 4> chords = {Chord{57, 60, 64, 69}, Chord{53, 57, 60, 65},
                                       Chord{48, 55, 60, 64}, Chord{55, 59, 62, 67}};
  const std::array<float, 4> roots = {33, 29, 36, 31};
  const std::array<int, 16> arp = {0, 1, 2, 3, 2, 1, 2, 3, 0, 2, 1, 3, 2, 3, 1, 2};
  // A four-bar tune, played over the second and third rounds of the chords.
  const std::array<float, 16> tune = {76, 0, 74, 72, 72, 0, 69, 72, 76, 79, 0, 76, 74, 0, 71, 74};
  for (int bar = 0; bar < 12; ++bar) {
    const std::size_t c = static_cast<std::size_t>(bar % 4);
    const float at = static_cast<float>(bar) * kBar;
    for (int eighth = 0; eighth < 8; ++eighth) {
      // Every fourth eighth jumps up an octave: root 33 plays 33, 33, 33, 45, twice in a bar.
      const float note = roots[c] + (eighth % 4 == 3 ? 12 : 0);
      Bass(t, at + static_cast<float>(eighth) * kBeat / 2, kBeat * 0.38f, note, Wave::Saw, 0.3f,
           520);
    }
    for (int step = 0; step < 16; ++step) {
      const float note =
          chords[c][static_cast<std::size_t>(arp[static_cast<std::size_t>(step)])] + 12;
      Pluck(t, at + static_cast<float>(step) * kBeat / 4, note, Wave::Square, 0.06f,
            step % 2 == 0 ? -0.4f : 0.4f, 2200, 0.12f);
    }
    if (bar >= 4) {
      for (int beat = 0; beat < 4; ++beat) {
        // One entry per beat, with 0 standing for a rest. Bar 6, beat 1 reads index 2 * 4 + 1 = 9,
        // which is note 79.
        const float note = tune[static_cast<std::size_t>((bar % 4) * 4 + beat)];
        if (note > 0) {
          Tone lead;
          lead.start = at + static_cast<float>(beat) * kBeat;
          lead.held = kBeat * 0.7f;
          lead.hz = Track::Midi(note);
          lead.wave = Wave::Triangle;
          lead.vibratoHz = 5.5f;
          lead.vibratoCents = 12;
          lead.envelope = {0.01f, 0.1f, 0.7f, 0.15f};
          lead.gain = bar >= 8 ? 0.16f : 0.12f;
          t.Add(lead);
        }
      }
    }
    for (int beat = 0; beat < 4; ++beat) {
      const float b = at + static_cast<float>(beat) * kBeat;
      t.Kick(b, 0.5f);
      if (beat % 2 == 1) t.Snare(b, 0.22f);
      t.HiHat(b + kBeat / 2, 0.07f);
      t.HiHat(b, 0.04f);
    }
  }
  return t;
}

std::vector<float> MenuLoop() {
  return RenderLoop(MenuScore());
}

std::vector<float> GameLoop() {
  return RenderLoop(GameScore());
}

std::unique_ptr<engine::SampleStream> MenuStream() {
  return std::make_unique<ScoreStream>(MenuScore());
}

std::unique_ptr<engine::SampleStream> GameStream() {
  return std::make_unique<ScoreStream>(GameScore());
}

}  // namespace art
