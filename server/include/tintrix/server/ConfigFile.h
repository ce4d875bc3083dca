#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tintrix/server/Config.h"

namespace tintrix::server {

// The built-in configuration: the game's two boards, house adverts for the default unit ids
// and the remote parameter "Game_Data".
Config DefaultConfig();

struct ConfigResult {
  std::optional<Config> config;
  std::string error;  // set when config is empty
};

// Reads a TOML file over the defaults: every table given replaces the default's values, and a
// list given ([[leaderboards]], [[ads.units]]) replaces the default list. Unknown keys are errors.
ConfigResult LoadConfigFile(const std::string& path);
ConfigResult ParseConfig(std::string_view toml, std::string_view sourceName);

}  // namespace tintrix::server
