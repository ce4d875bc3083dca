#pragma once

#include <memory>
#include <vector>

#include "art/score.h"
#include "engine/assets.h"

namespace art {

// The two music loops, stereo at 44.1 kHz, each exactly as long as its constant; both loop
// seamlessly (what rings past the end is folded back onto the start).
//   Menu: a calm 80 bpm groove over Fmaj7 – Am7 – Dm7 – Cmaj7, eight bars.
//   Game: a driving 120 bpm loop over Am – F – C – G, twelve bars.
Score MenuScore();
Score GameScore();
// Each mixed whole, or as an endless stream of the same samples.
std::vector<float> MenuLoop();
std::vector<float> GameLoop();
std::unique_ptr<engine::SampleStream> MenuStream();
std::unique_ptr<engine::SampleStream> GameStream();

inline constexpr float kMenuLoopSeconds = 24;  // 8 bars at 80 bpm
inline constexpr float kGameLoopSeconds = 24;  // 12 bars at 120 bpm

}  // namespace art
