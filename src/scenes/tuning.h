#pragma once

#include <array>

#include "gameplay/game_mode_so.h"

namespace scenes {

// The tuning assets of the three modes, in mode order (see docs/TUNING.md for the reasoning).
std::array<tintrix::GameModeSO, 3> DefaultTuning();

}  // namespace scenes
