#pragma once

#include <string>

namespace tintrix::server {

// $XDG_DATA_HOME/tintrix, else ~/.local/share/tintrix (created on demand by the caller).
std::string DefaultDataDir();

// Creates the directory and its parents with owner-only access for new levels.
void EnsureDirectory(const std::string& path);

}  // namespace tintrix::server
