/*
 * Turns panel and warning values into names, and panel names back into values.
 */
#include "shell/types.h"

#include <array>

namespace tintrix {

namespace {
// The order must follow the enumerator values, because the position is the value both ways: "Game"
// at index 3 is PanelTypes::Game.
constexpr std::array<std::string_view, kPanelTypeCount> kPanelNames = {
    "Menu", "Profile", "Settings", "Game", "Tutorial", "Leaderboard"};
}

std::string_view ToString(PanelTypes panel) {
  return kPanelNames[static_cast<std::size_t>(panel)];
}

std::optional<PanelTypes> ParsePanelType(std::string_view name) {
  for (std::size_t i = 0; i < kPanelNames.size(); ++i) {
    if (kPanelNames[i] == name) return static_cast<PanelTypes>(i);
  }
  return std::nullopt;
}

std::string_view ToString(WarningType type) {
  switch (type) {
    case WarningType::SignOut:
      return "SignOut";
    case WarningType::Delete:
      return "Delete";
    case WarningType::Quit:
      return "Quit";
  }
  // Reached only by a value outside the enumerators.
  return "Quit";
}

}  // namespace tintrix
