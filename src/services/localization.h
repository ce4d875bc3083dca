#pragma once

#include <string>
#include <vector>

namespace services {

// The languages the game offers and the one the player chose, kept in the preference store and
// handed to the engine's translator, which shows every text in it.
class Localization {
 public:
  struct Locale {
    std::string code;
    std::string name;  // in the language itself
  };
  static constexpr const char* kPreferenceKey = "Locale";

  static const std::vector<Locale>& Available();
  static const Locale& Selected();
  // Unknown codes are ignored; the choice persists and shows at once.
  static void Select(const std::string& code);
  // At launch: reads every catalogue (a switch then reads no file) and shows the stored choice.
  static void ApplySaved();
};

}  // namespace services
