#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gameplay/types.h"

namespace tintrix {

// One answered (or timed-out) question as the player met it. Colours are palette ids; the game's
// summary keeps their names. Plain values only, so a game's trials live in one reserved buffer.
struct Trial {
  GameMode mode = GameMode::Practice;
  QuestionType instruction = QuestionType::Color;
  std::int32_t wordId = 0;  // the entry the word names
  std::int32_t inkId = 0;   // the entry the word is drawn in
  bool congruent = false;   // the word names its own ink
  int colorCount = 0;
  std::int32_t answerId = 0;  // the entry of the tapped cell; meaningless when timed out
  bool correct = false;
  bool timedOut = false;
  // From the question reaching the screen to the press; none when timed out or untimed.
  std::optional<double> reactionMs;
};

// What a game's trials say about the player.
struct ReactionFigures {
  std::optional<double> meanCorrectMs;  // every correct, timed answer
  std::optional<double> congruentMs;
  std::optional<double> incongruentMs;
  std::optional<double> interferenceMs;  // incongruent minus congruent, when both are known
  int congruentCorrect = 0;
  int incongruentCorrect = 0;
};

// Fewer correct answers than this on either side leave the interference unknown.
inline constexpr int kMinAnswersPerSide = 3;

ReactionFigures Summarize(std::span<const Trial> trials);

// "642 ms" (rounded to the millisecond), "+85 ms" with `signed`, or "—" when unknown.
std::string FormatMs(std::optional<double> ms, bool withSign = false);
// "75.43 s": seconds to the hundredth.
std::string FormatHundredths(double seconds);

}  // namespace tintrix
