/*
 * Holds the small enums that the gameplay code shares, and the names of three of them.
 */
#pragma once

#include <string_view>

namespace tintrix {

enum class GameMode { Practice = 0, Speed = 1, Survival = 2 };
enum class GameState { Idle = 0, GameStart = 1, GamePaused = 2, GameOver = 3 };
enum class QuestionType { Color = 0, Meaning = 1 };
// Names the record a new value belongs to.
enum class UserStatsKey { BestStreak = 0, SurvivalScore = 1, SpeedScore = 2 };
enum class CellAnimate { ScaleUpToOriginal = 0, ScaleDownToOriginal = 1, FlipCell = 2 };

// The views point at string literals, so they stay valid for the whole run and need no copy.
std::string_view ToString(GameMode mode);
std::string_view ToString(GameState state);
std::string_view ToString(QuestionType type);

}  // namespace tintrix
