#pragma once

#include <string>

namespace art {

// The colour cell's face (200 × 200): white with a soft sheen, so the cell's ink tints it.
std::string CellFaceSvg();
// The plate behind the title (960 × 300), with ink tiles at its ends.
std::string TitleBannerSvg();
// One tile (360 × 360) of the menu background; it repeats seamlessly in both directions.
std::string MenuPatternSvg();

inline constexpr float kCellFaceSize = 200;
inline constexpr float kBannerWidth = 960;
inline constexpr float kBannerHeight = 300;

}  // namespace art
