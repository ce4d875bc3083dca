#pragma once

#include <string>

namespace tintrix {

// Prompt texts and outbound links several parts read. The links start empty (the store and
// more-games links come from the remote configuration; the privacy address from the settings).
struct StaticStrings {
  static inline const std::string QuitGame = "Are you sure you want to quit ?";
  static inline const std::string SignOut =
      "You're About to Sign Out ! \nAre you sure you want to proceed?";
  static inline const std::string ResetData =
      "<color=#F7A955>Warning !!</color>\n All data will be lost.\n Do you want to continue?";
  static inline std::string RateUs;
  static inline std::string MoreGames;
  static inline std::string PrivacyPolicy;
};

}  // namespace tintrix
