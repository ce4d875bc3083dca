/*
 * Advances the game by whole frames and ends the session; both frame commands end in RunFrames.
 */
#include <cmath>

#include "engine/driver/answers.h"
#include "engine/driver/arguments.h"
#include "engine/driver/driver.h"

namespace engine {

std::string Driver::TickCommand(const driver::Line& line) {
  // STEP applies to this command alone; step_ keeps its value.
  double seconds = 0, step = step_;
  if (!driver::ParseNumber(line.words[1], seconds) || seconds < 0) return driver::UsageError(line);
  if (line.words.size() >= 3 && (!driver::ParseNumber(line.words[2], step) || step <= 0)) {
    return driver::Error("STEP must be a positive number of seconds");
  }
  // Whole steps that cover SECONDS; a quotient a hair above a whole number is that number.
  const double q = seconds / step;
  // `tick 1 0.3` gives 3.33, so 4 frames run and cover 1.2 seconds. A quotient of 7.0000000001
  // gives 7, not an extra eighth frame.
  const long count = static_cast<long>(q - std::floor(q) < 1e-6 ? std::floor(q) : std::ceil(q));
  return RunFrames(count, step);
}

std::string Driver::FramesCommand(const driver::Line& line) {
  double n = 0;
  if (!driver::ParseCount(line.words[1], n)) return driver::UsageError(line);
  return RunFrames(static_cast<long>(n), step_);
}

std::string Driver::QuitCommand(const driver::Line&) {
  finished_ = true;
  return driver::Ok();
}

}  // namespace engine
