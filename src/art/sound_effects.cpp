/*
 * Synthesises the game's short mono effects from tones and noise bursts. Each generator opens a
 * track of fixed length, adds its layers, normalises the mix and takes the samples out, in that
 * order. SoundEffects lists the generators by name as function pointers, so asking for the list
 * makes no sound data.
 */
#include "art/sound_effects.h"

#include "art/names.h"
#include "art/track.h"

namespace art {

namespace {
// Common ceiling for the effects. Softer ones take a fraction of it: Click reaches for 0.8 * 0.8 =
// 0.64, Panel for 0.56. Since the mix is normalised, the gains inside a generator only balance its
// layers against each other.
constexpr float kPeak = 0.8f;

std::vector<float> Click() {
  Track t(0.07f, 1);
  Tone tick;
  tick.held = 0.004f;
  tick.hz = 1900;
  tick.hzEnd = 1500;
  tick.envelope = {0.001f, 0.01f, 0.6f, 0.05f};
  tick.gain = 0.6f;
  // Pitched tick and high-passed noise grain both keep the default start, so they are heard as one
  // click.
  t.Add(tick);
  Noise grain;
  grain.held = 0.003f;
  grain.envelope = {0.0005f, 0.002f, 0.4f, 0.01f};
  grain.gain = 0.25f;
  grain.highpassHz = 2000;
  t.Add(grain);
  t.Normalize(kPeak * 0.8f);
  return t.Take();
}

std::vector<float> ShopBuy() {
  Track t(0.6f, 1);
  const float notes[] = {Track::Midi(83), Track::Midi(88)};  // B5, E6
  for (int i = 0; i < 2; ++i) {
    Tone coin;
    coin.start = i * 0.08f;
    // The second note is held twice as long and has a release of 0.35 s against 0.05 s, so the
    // first is clipped short and the second rings out.
    coin.held = i == 0 ? 0.06f : 0.12f;
    coin.hz = notes[i];
    coin.wave = Wave::Square;
    coin.envelope = {0.002f, 0.05f, 0.5f, i == 0 ? 0.05f : 0.35f};
    coin.gain = 0.35f;
    coin.lowpassHz = 5000;
    t.Add(coin);
    // Copied once `coin` is fully set, so the layer an octave above shares its start, envelope and
    // low-pass. Later changes to `coin` would not reach it.
    Tone shine = coin;
    shine.hz *= 2;
    shine.wave = Wave::Sine;
    shine.gain = 0.2f;
    t.Add(shine);
  }
  t.Normalize(kPeak);
  return t.Take();
}

std::vector<float> Failed() {
  Track t(0.55f, 1);
  const float starts[] = {0, 0.17f};
  const float pitches[] = {Track::Midi(57), Track::Midi(52)};  // A3 then E3, falling
  for (int i = 0; i < 2; ++i) {
    Tone low;
    low.start = starts[i];
    low.held = 0.12f + 0.08f * static_cast<float>(i);
    low.hz = pitches[i];
    // Each note also sags by 6 % while it sounds, so 200 Hz would end at 188 Hz. This adds to the
    // drop between the two notes.
    low.hzEnd = pitches[i] * 0.94f;
    low.wave = Wave::Saw;
    low.detune = 12;
    low.envelope = {0.01f, 0.08f, 0.6f, 0.12f};
    low.gain = 0.5f;
    low.lowpassHz = 900;
    t.Add(low);
  }
  t.Normalize(kPeak * 0.9f);
  return t.Take();
}

std::vector<float> Panel() {
  Track t(0.3f, 1);
  // Noise kept between 400 and 2500 Hz makes the rush of air; the rising tone under it has less
  // than half its gain and only hints at a pitch.
  Noise air;
  air.held = 0.12f;
  air.envelope = {0.08f, 0.05f, 0.6f, 0.12f};
  air.gain = 0.6f;
  air.lowpassHz = 2500;
  air.highpassHz = 400;
  t.Add(air);
  Tone sweep;
  sweep.held = 0.14f;
  sweep.hz = 320;
  sweep.hzEnd = 720;
  sweep.envelope = {0.04f, 0.06f, 0.5f, 0.1f};
  sweep.gain = 0.25f;
  t.Add(sweep);
  t.Normalize(kPeak * 0.7f);
  return t.Take();
}

std::vector<float> Success() {
  Track t(0.45f, 1);
  const float notes[] = {Track::Midi(72), Track::Midi(76), Track::Midi(79)};  // C5 E5 G5
  for (int i = 0; i < 3; ++i) {
    Tone bell;
    bell.start = static_cast<float>(i) * 0.055f;
    bell.held = 0.04f;
    bell.hz = notes[i];
    bell.wave = Wave::Triangle;
    bell.envelope = {0.002f, 0.06f, 0.4f, i == 2 ? 0.26f : 0.12f};
    bell.gain = 0.45f;
    t.Add(bell);
    Tone overtone = bell;
    // Three times the frequency is an octave and a fifth above, which gives the triangle note a
    // bell-like ring at low gain.
    overtone.hz *= 3;
    overtone.wave = Wave::Sine;
    overtone.gain = 0.08f;
    t.Add(overtone);
  }
  t.Normalize(kPeak);
  return t.Take();
}

std::vector<float> Warning() {
  Track t(0.62f, 1);
  for (int i = 0; i < 4; ++i) {
    Tone beep;
    // Beeps start every 0.14 s but are held for 0.09 s, which leaves room to hear the two pitches
    // apart.
    beep.start = static_cast<float>(i) * 0.14f;
    beep.held = 0.09f;
    beep.hz = Track::Midi(i % 2 == 0 ? 81 : 76);  // A5, E5
    beep.wave = Wave::Triangle;
    beep.vibratoHz = 9;
    beep.vibratoCents = 15;
    beep.envelope = {0.005f, 0.02f, 0.8f, 0.04f};
    beep.gain = 0.5f;
    t.Add(beep);
  }
  t.Normalize(kPeak * 0.85f);
  return t.Take();
}

std::vector<float> EndPanel() {
  Track t(1.6f, 1);
  const float run[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    Tone n;
    n.start = static_cast<float>(i) * 0.1f;
    n.held = 0.08f;
    n.hz = Track::Midi(run[i]);
    n.wave = Wave::Square;
    n.envelope = {0.004f, 0.05f, 0.6f, 0.1f};
    n.gain = 0.3f;
    n.lowpassHz = 3500;
    t.Add(n);
  }
  // The held chord, with a little shimmer on top.
  for (float note : {72.0f, 76.0f, 79.0f, 84.0f}) {
    Tone chord;
    // Enters after the last note of the run, which starts at 0.3 s, and uses the same four
    // pitches.
    chord.start = 0.42f;
    chord.held = 0.6f;
    chord.hz = Track::Midi(note);
    chord.wave = Wave::Saw;
    chord.detune = 8;
    chord.envelope = {0.01f, 0.3f, 0.5f, 0.5f};
    chord.gain = 0.18f;
    chord.lowpassHz = 2800;
    t.Add(chord);
  }
  for (int i = 0; i < 6; ++i) {
    Tone sparkle;
    sparkle.start = 0.45f + static_cast<float>(i) * 0.09f;
    sparkle.held = 0.02f;
    // Steps of five semitones, folded into one octave, scatter the notes without a repeat: 96,
    // 101, 106, 99, 104, 97.
    sparkle.hz = Track::Midi(96 + static_cast<float>((i * 5) % 12));
    sparkle.envelope = {0.002f, 0.03f, 0.3f, 0.15f};
    sparkle.gain = 0.1f;
    t.Add(sparkle);
  }
  t.Normalize(kPeak);
  return t.Take();
}

std::vector<float> Bubble() {
  Track t(0.16f, 1);
  Tone pop;
  pop.held = 0.06f;
  pop.hz = 380;
  // The quick rise from 380 to 1500 Hz is what makes the pop; there is no noise layer.
  pop.hzEnd = 1500;
  pop.envelope = {0.003f, 0.03f, 0.7f, 0.08f};
  pop.gain = 0.6f;
  t.Add(pop);
  t.Normalize(kPeak * 0.85f);
  return t.Take();
}
}  // namespace

const std::vector<SoundRecipe>& SoundEffects() {
  using namespace sound;
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. Each length repeats the one its generator gives to Track; change both together.
  static const std::vector<SoundRecipe> recipes = {
      {kClick, 0.07f, Click},      {kShopBuy, 0.6f, ShopBuy},  {kFailed, 0.55f, Failed},
      {kPanel, 0.3f, Panel},       {kSuccess, 0.45f, Success}, {kWarning, 0.62f, Warning},
      {kEndPanel, 1.6f, EndPanel}, {kBubble, 0.16f, Bubble}};
  return recipes;
}

}  // namespace art
