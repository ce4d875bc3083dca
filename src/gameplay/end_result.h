#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tintrix {

// The ordered statistics of a finished game: keys keep the order in which they were first added.
struct EndResult {
  std::vector<std::pair<std::string, std::string>> Stats;

  // Sets the text of `key`, adding it at the end when new, replacing it in place otherwise.
  void AddStat(const std::string& key, const std::string& value);
};

// Formats as the game's "{0:F0}" and "{0:F1}" do: fixed decimals, halves rounded away from zero.
std::string FormatFixed(double value, int decimals);

}  // namespace tintrix
