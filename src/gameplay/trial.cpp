/*
 * Turns a game's trials into mean reaction times and formats times for display. A mean with no
 * answers behind it stays empty, which FormatMs shows as a dash.
 */
#include "gameplay/trial.h"

#include <cmath>
#include <cstdio>

namespace tintrix {

ReactionFigures Summarize(std::span<const Trial> trials) {
  double all = 0, congruent = 0, incongruent = 0;
  int allCount = 0;
  ReactionFigures f;
  for (const Trial& t : trials) {
    // Wrong, timed-out and untimed answers count towards neither the means nor the per-side
    // totals.
    if (!t.correct || !t.reactionMs) continue;
    all += *t.reactionMs;
    ++allCount;
    if (t.congruent) {
      congruent += *t.reactionMs;
      ++f.congruentCorrect;
    } else {
      incongruent += *t.reactionMs;
      ++f.incongruentCorrect;
    }
  }
  if (allCount > 0) f.meanCorrectMs = all / allCount;
  if (f.congruentCorrect > 0) f.congruentMs = congruent / f.congruentCorrect;
  if (f.incongruentCorrect > 0) f.incongruentMs = incongruent / f.incongruentCorrect;
  // Reaching the minimum on both sides also guarantees that both means exist. Means of 685 and 600
  // ms give +85; a negative result means the incongruent answers were faster.
  if (f.congruentCorrect >= kMinAnswersPerSide && f.incongruentCorrect >= kMinAnswersPerSide)
    f.interferenceMs = *f.incongruentMs - *f.congruentMs;
  return f;
}

std::string FormatMs(std::optional<double> ms, bool withSign) {
  if (!ms) return "\xE2\x80\x94";  // an em dash
  // Halves round away from zero, so 641.5 becomes 642.
  const long long rounded = std::llround(*ms);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, withSign ? "%+lld ms" : "%lld ms", rounded);
  return buffer;
}

std::string FormatHundredths(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f s", seconds);
  return buffer;
}

}  // namespace tintrix
