#include "scenes/tuning.h"

namespace scenes {

using tintrix::GameMode;
using tintrix::GameModeSO;

std::array<GameModeSO, 3> DefaultTuning() {
  GameModeSO practice;  // the mode settings panel overwrites most of these from the sliders
  practice.gameMode = GameMode::Practice;
  practice.QuestionCount = 20;
  practice.colorCellCount = 3;
  practice.points = 1;
  practice.mistakeCount = 0;
  practice.enableShuffling = true;
  practice.shuffleInterval = 10;
  practice.questionChangeInterval = 7.0f;
  practice.decrementPercent = 0.9f;
  practice.enableDifficulty = true;
  practice.difficultyIncrement = 10;

  GameModeSO speed;
  speed.gameMode = GameMode::Speed;
  speed.QuestionCount = 20;
  speed.colorCellCount = 3;
  speed.points = 5;  // penalty seconds per wrong answer
  speed.mistakeCount = 0;
  speed.enableShuffling = true;
  speed.shuffleInterval = 6;
  speed.questionChangeInterval = 5.0f;  // unused: Speed has no per-question limit
  speed.decrementPercent = 1.0f;
  speed.enableDifficulty = true;
  speed.difficultyIncrement = 5;

  GameModeSO survival;
  survival.gameMode = GameMode::Survival;
  survival.QuestionCount = 0;  // unused: Survival runs until the lives are gone
  survival.colorCellCount = 3;
  survival.points = 1;
  survival.mistakeCount = 3;
  survival.enableShuffling = true;
  survival.shuffleInterval = 8;
  survival.questionChangeInterval = 4.0f;
  survival.decrementPercent = 0.92f;
  survival.enableDifficulty = true;
  survival.difficultyIncrement = 5;

  return {practice, speed, survival};
}

}  // namespace scenes
