#pragma once

#include <string>
#include <vector>

namespace services {

// The localization package: the languages the game offers and the one the player chose, kept in
// the preference store. The game's texts are English; other languages plug in here.
class Localization {
 public:
  struct Locale {
    std::string code;
    std::string name;  // in the language itself
  };
  static constexpr const char* kPreferenceKey = "Locale";

  static const std::vector<Locale>& Available();
  static const Locale& Selected();
  // Unknown codes are ignored; the choice persists.
  static void Select(const std::string& code);
};

}  // namespace services
