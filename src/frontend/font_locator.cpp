#include "frontend/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace frontend {

namespace {
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternHandle = std::unique_ptr<FcPattern, PatternDeleter>;
}  // namespace

std::filesystem::path LocateFont(const std::string& pattern) {
  if (FcInit() == FcFalse) return {};
  PatternHandle query(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
  if (!query) return {};
  FcConfigSubstitute(nullptr, query.get(), FcMatchPattern);
  FcDefaultSubstitute(query.get());
  FcResult result = FcResultNoMatch;
  PatternHandle match(FcFontMatch(nullptr, query.get(), &result));
  if (!match || result != FcResultMatch) return {};
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
    return {};
  }
  std::filesystem::path path(reinterpret_cast<const char*>(file));
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path : std::filesystem::path();
}

FontFiles LocateGameFonts() {
  FontFiles files;
  files.regular = LocateFont("DejaVu Sans:style=Book");
  files.bold = LocateFont("DejaVu Sans:style=Bold");
  if (files.bold.empty()) files.bold = files.regular;
  return files;
}

}  // namespace frontend
