/*
 * Spells each drum out as short tones and noise bursts, and mixes a finished score into one
 * buffer. The drums become ordinary events in the score's list, so whatever plays that list needs
 * no notion of a drum.
 */
#include "art/score.h"

namespace art {

void Score::Kick(float start, float gain) {
  Tone body;
  body.start = start;
  body.held = 0.02f;
  body.hz = 130;
  // The fall from 130 to 48 Hz makes the thump; the quiet noise click added after it marks the
  // attack.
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

void Score::Snare(float start, float gain) {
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

void Score::HiHat(float start, float gain) {
  Noise hat;
  hat.start = start;
  hat.held = 0.005f;
  hat.envelope = {0.001f, 0.01f, 0.5f, 0.04f};
  hat.gain = gain;
  hat.highpassHz = 6000;
  Add(hat);
}

std::vector<float> RenderLoop(const Score& score) {
  Track t(score.seconds(), score.channels(), true);
  for (const Score::Event& e : score.events())
    std::visit([&](const auto& event) { t.Add(event); }, e);
  // Normalising needs the loudest moment of the full mix, so it has to follow the last event.
  t.Normalize(score.peak());
  return t.Take();
}

}  // namespace art
