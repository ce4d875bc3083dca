/*
 * Gives the game's enums the names used in inspection output.
 */
#include "gameplay/types.h"

namespace tintrix {

std::string_view ToString(GameMode mode) {
  switch (mode) {
    case GameMode::Practice:
      return "Practice";
    case GameMode::Speed:
      return "Speed";
    case GameMode::Survival:
      return "Survival";
  }
  // Reached only by a value outside the enum. Leaving out a default case lets compilers warn when
  // a new mode has no name here.
  return "Practice";
}

std::string_view ToString(GameState state) {
  switch (state) {
    case GameState::Idle:
      return "Idle";
    case GameState::GameStart:
      return "GameStart";
    case GameState::GamePaused:
      return "GamePaused";
    case GameState::GameOver:
      return "GameOver";
  }
  return "Idle";
}

std::string_view ToString(QuestionType type) {
  // Any value other than Meaning reads as Color.
  return type == QuestionType::Meaning ? "Meaning" : "Color";
}

}  // namespace tintrix
