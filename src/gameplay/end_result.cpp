#include "gameplay/end_result.h"

#include <cmath>
#include <cstdio>

namespace tintrix {

void EndResult::AddStat(const std::string& key, const std::string& value) {
  for (auto& [k, v] : Stats) {
    if (k == key) {
      v = value;
      return;
    }
  }
  Stats.emplace_back(key, value);
}

std::string FormatFixed(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Nudge by a tiny amount so values like 66.65 (stored as 66.6499...) round as written.
  const double scaled = value * scale;
  const double rounded = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded / scale);
  return buf;
}

}  // namespace tintrix
