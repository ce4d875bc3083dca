/*
 * Picks the per-user data directory from the environment and creates directory paths level by
 * level.
 */
#include "core/DataDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace tintrix::server {

std::string DefaultDataDir() {
  // A relative XDG_DATA_HOME is ignored, as the XDG specification asks.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return (std::filesystem::path(xdg) / "tintrix").string();
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return (std::filesystem::path(home) / ".local" / "share" / "tintrix").string();
  }
  return (std::filesystem::current_path() / "tintrix-data").string();
}

void EnsureDirectory(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target(path);
  fs::path built;
  for (const auto& part : target) {
    built /= part;
    // For /a/b the loop visits /, /a and /a/b; levels that exist are skipped, so their permissions
    // stay as they were.
    if (fs::exists(built, error)) continue;
    if (!fs::create_directory(built, error) && error) {
      throw std::runtime_error("cannot create directory " + built.string() + ": " +
                               error.message());
    }
    fs::permissions(built, fs::perms::owner_all, fs::perm_options::replace, error);
  }
}

}  // namespace tintrix::server
