#pragma once

#include <string>
#include <vector>

namespace art {

// One synthesised effect: its name, its length in seconds and how to make its samples (mono,
// 44.1 kHz).
struct SoundRecipe {
  std::string name;
  float seconds = 0;
  std::vector<float> (*make)() = nullptr;
};

// The eight effects the game plays by name: a soft tick, a coin, a falling "nope", a whoosh, a
// bright arpeggio, a two-tone alert, a short fanfare and a bubble pop.
const std::vector<SoundRecipe>& SoundEffects();

}  // namespace art
