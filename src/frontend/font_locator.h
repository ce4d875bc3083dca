#pragma once

#include <filesystem>
#include <string>

namespace frontend {

// The font files of the game's one type family, found through fontconfig. Empty paths when
// fontconfig finds nothing usable; the game then lays out text with the engine's fallback
// measures and draws none.
struct FontFiles {
  std::filesystem::path regular;
  std::filesystem::path bold;
  bool found() const { return !regular.empty(); }
};

// Asks fontconfig for DejaVu Sans and DejaVu Sans Bold (fonts-dejavu-core); a missing bold face
// falls back to the regular one.
FontFiles LocateGameFonts();

// The file fontconfig matches for a pattern such as "DejaVu Sans:bold", or an empty path.
std::filesystem::path LocateFont(const std::string& pattern);

}  // namespace frontend
