#pragma once

#include <filesystem>
#include <string>

#include "services/game_settings.h"
#include "tintrix/server/Config.h"

namespace services {

// What the game's own backend serves out of the box: "Game_Data" naming the running version,
// the two boards and the advert units under the ids the settings give, sign-in with the
// development provider, and a small HTTP pool (one player, on loopback).
tintrix::server::Config EmbeddedBackendConfig(const GameSettings& settings,
                                              const std::string& version,
                                              const std::filesystem::path& dataDir);

}  // namespace services
