/*
 * Translates texts through the current engine and fills in their fields. Without an engine the
 * source text serves as the translation, and if the source cannot be formatted either, it is
 * returned with its fields unfilled.
 */
#include "engine/tr.h"

#include "engine/engine.h"
#include "engine/translator.h"

namespace engine {

const char* Tr(const std::string& source) {
  Engine* engine = Engine::Current();
  // Without an engine the pointer refers into source and lives no longer than it.
  return engine != nullptr ? engine->translator().Translate(source) : source.c_str();
}

const char* TrPlural(const std::string& singular, const std::string& plural, long count) {
  Engine* engine = Engine::Current();
  if (engine != nullptr) return engine->translator().TranslatePlural(singular, plural, count);
  return count == 1 ? singular.c_str() : plural.c_str();
}

std::string FormatTranslated(const char* translated, const std::string& source,
                             fmt::format_args args) {
  try {
    return fmt::vformat(translated, args);
  } catch (const fmt::format_error&) {
  }
  try {
    return fmt::vformat(source, args);
  } catch (const fmt::format_error&) {
    return source;
  }
}

}  // namespace engine
