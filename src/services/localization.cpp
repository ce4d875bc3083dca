/*
 * Offers a fixed list of languages and ties the stored choice to the engine's translator. Select
 * saves a listed code before switching to it, while ApplySaved loads all catalogues and then
 * switches to whatever Selected finds.
 */
#include "services/localization.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace services {

const std::vector<Localization::Locale>& Localization::Available() {
  static const std::vector<Locale> locales = {
      {"en", "English"},   {"de", "Deutsch"},  {"fr", "Français"},   {"es", "Español"},
      {"pt", "Português"}, {"it", "Italiano"}, {"nl", "Nederlands"},
  };
  return locales;
}

const Localization::Locale& Localization::Selected() {
  const std::string code = engine::Engine::Current()->prefs().GetString(kPreferenceKey, "en");
  for (const Locale& l : Available()) {
    if (l.code == code) return l;
  }
  // A stored code that is not in the list falls back to the first locale, so English has to stay
  // first.
  return Available().front();
}

void Localization::Select(const std::string& code) {
  for (const Locale& l : Available()) {
    if (l.code != code) continue;
    engine::Engine& engine = *engine::Engine::Current();
    // Saved before the switch, so the choice persists even when its catalogue is missing.
    engine.prefs().SetString(kPreferenceKey, code);
    engine.prefs().Save();
    if (!engine.translator().Use(code)) {
      engine::Debug::LogWarning("No catalogue for the language " + code + "; showing English");
    }
    return;
  }
}

void Localization::ApplySaved() {
  engine::Translator& translator = engine::Engine::Current()->translator();
  for (const Locale& l : Available())
    translator.Preload(l.code);
  translator.Use(Selected().code);
}

}  // namespace services
