#pragma once

#include <string>
#include <utility>
#include <vector>

namespace art {

// The small UI icons and the switch icons (on and off), as (sprite name, SVG) pairs. All are
// white line drawings on a 96 × 96 grid, so an image's colour tints them.
std::vector<std::pair<std::string, std::string>> UiIcons();
std::vector<std::pair<std::string, std::string>> SwitchIcons();
// One symbol per palette colour (art::kSymbols), white, tinted by the image.
std::vector<std::pair<std::string, std::string>> SymbolIcons();

inline constexpr float kIconSize = 96;

}  // namespace art
