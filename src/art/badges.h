#pragma once

#include <string>
#include <utility>
#include <vector>

namespace art {

// Coloured pictures: the seven statistic badges (96 × 96), the three rank medals (128 × 128)
// and the life markers (96 × 96), as (sprite name, SVG) pairs.
std::vector<std::pair<std::string, std::string>> StatIcons();
std::vector<std::pair<std::string, std::string>> Medals();
std::vector<std::pair<std::string, std::string>> LifeMarkers();

inline constexpr float kBadgeSize = 96;
inline constexpr float kMedalSize = 128;

}  // namespace art
