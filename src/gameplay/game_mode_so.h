#pragma once

#include <cstdint>

#include "gameplay/types.h"

namespace tintrix {

// The tuning asset of one game mode. The mode settings panel rewrites some fields of the Practice
// asset at run time.
struct GameModeSO {
  GameMode gameMode = GameMode::Practice;
  std::int32_t QuestionCount = 20;
  std::int32_t colorCellCount = 3;
  std::int32_t points = 1;
  std::int32_t mistakeCount = 3;
  bool enableShuffling = true;
  std::int32_t shuffleInterval = 10;
  float questionChangeInterval = 7.0f;
  float decrementPercent = 0.9f;
  bool enableDifficulty = true;
  std::int32_t difficultyIncrement = 10;
};

}  // namespace tintrix
