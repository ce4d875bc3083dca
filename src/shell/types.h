#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tintrix {

// The canvases of the game scene, switched by name.
enum class PanelTypes {
  Menu = 0,
  Profile = 1,
  Settings = 2,
  Game = 3,
  Tutorial = 4,
  Leaderboard = 5
};
inline constexpr std::size_t kPanelTypeCount = 6;
inline constexpr std::array<PanelTypes, kPanelTypeCount> kPanelTypes = {
    PanelTypes::Menu, PanelTypes::Profile,  PanelTypes::Settings,
    PanelTypes::Game, PanelTypes::Tutorial, PanelTypes::Leaderboard};
// Selects the text and the confirm action of the confirmation prompt.
enum class WarningType { SignOut = 0, Delete = 1, Quit = 2 };
// The screen edge beyond which a sliding panel waits.
enum class SlideDirection { Left = 0, Right = 1, Top = 2, Bottom = 3 };

std::string_view ToString(PanelTypes panel);
// Exact, case-sensitive names.
std::optional<PanelTypes> ParsePanelType(std::string_view name);
std::string_view ToString(WarningType type);

}  // namespace tintrix
