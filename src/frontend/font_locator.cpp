/*
 * Turns fontconfig patterns into font file paths. Each public call loads its own configuration,
 * passes it to the shared look-up and frees it on return; a step that fails gives an empty path.
 */
#include "frontend/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace frontend {

namespace {
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternHandle = std::unique_ptr<FcPattern, PatternDeleter>;

struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
// A configuration of our own, released after the look-ups: fontconfig keeps no global state for
// the game, and nothing of it outlives start-up.
using ConfigHandle = std::unique_ptr<FcConfig, ConfigDeleter>;

std::filesystem::path Locate(FcConfig* config, const std::string& pattern) {
  if (config == nullptr) return {};
  PatternHandle query(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
  if (!query) return {};
  // Fontconfig needs both substitutions before a match, the configuration's rules first and then
  // the defaults. The match is the closest font it has, so it may differ from the pattern.
  FcConfigSubstitute(config, query.get(), FcMatchPattern);
  FcDefaultSubstitute(query.get());
  FcResult result = FcResultNoMatch;
  PatternHandle match(FcFontMatch(config, query.get(), &result));
  if (!match || result != FcResultMatch) return {};
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
    return {};
  }
  // The string belongs to the matched pattern, so the path takes its copy while `match` still
  // holds it.
  std::filesystem::path path(reinterpret_cast<const char*>(file));
  std::error_code ec;
  // With the error code, a file that cannot be examined gives an empty path instead of an
  // exception.
  return std::filesystem::is_regular_file(path, ec) ? path : std::filesystem::path();
}
}  // namespace

std::filesystem::path LocateFont(const std::string& pattern) {
  ConfigHandle config(FcInitLoadConfigAndFonts());
  return Locate(config.get(), pattern);
}

FontFiles LocateGameFonts() {
  ConfigHandle config(FcInitLoadConfigAndFonts());
  FontFiles files;
  files.regular = Locate(config.get(), "DejaVu Sans:style=Book");
  files.bold = Locate(config.get(), "DejaVu Sans:style=Bold");
  if (files.bold.empty()) files.bold = files.regular;
  return files;
}

}  // namespace frontend
