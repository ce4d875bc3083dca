#include "services/localization.h"

#include "engine/engine.h"

namespace services {

const std::vector<Localization::Locale>& Localization::Available() {
  static const std::vector<Locale> locales = {{"en", "English"}};
  return locales;
}

const Localization::Locale& Localization::Selected() {
  const std::string code = engine::Engine::Current()->prefs().GetString(kPreferenceKey, "en");
  for (const Locale& l : Available()) {
    if (l.code == code) return l;
  }
  return Available().front();
}

void Localization::Select(const std::string& code) {
  for (const Locale& l : Available()) {
    if (l.code != code) continue;
    engine::PlayerPrefs& prefs = engine::Engine::Current()->prefs();
    prefs.SetString(kPreferenceKey, code);
    prefs.Save();
    return;
  }
}

}  // namespace services
