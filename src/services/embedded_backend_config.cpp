/*
 * Builds the embedded backend's configuration by taking the library's defaults and overwriting
 * what the game decides: address, data folder, HTTP pool, remote config, boards, advert units and
 * sign-in. Values that players or builds may change come from GameSettings; the rest is fixed
 * here.
 */
#include "services/embedded_backend_config.h"

#include <nlohmann/json.hpp>

#include "tintrix/server/ConfigFile.h"

namespace services {

namespace {
using tintrix::server::AdFormat;
using tintrix::server::Config;
using tintrix::server::SortOrder;
using tintrix::server::UpdateRule;

constexpr const char* kStoreUrl = "https://tintrix-effect.app/store";
constexpr const char* kMoreGamesUrl = "https://tintrix-effect.app/games";
constexpr int kHttpThreads = 8;

std::string GameData(const std::string& version) {
  // The ordered JSON type keeps the keys in the order they are added; the result is a JSON text
  // stored as one remote config value.
  nlohmann::ordered_json data;
  data["Version"] = version;
  data["TintrixEffectUrl"] = kStoreUrl;
  data["MoreGamesUrl"] = kMoreGamesUrl;
  return data.dump();
}

// The house units of the library's defaults, renamed to the ids the game's settings ask for;
// a unit whose id is empty in the settings is left out.
void NameAdUnits(Config& config, const GameSettings& settings) {
  // Works on copies and swaps the new list in at the end. With the default settings an
  // interstitial unit becomes "house-interstitial", while a banner unit gets an empty id and is
  // dropped.
  std::vector<tintrix::server::AdUnit> units;
  for (auto unit : config.adUnits) {
    switch (unit.format) {
      case AdFormat::Interstitial:
        unit.id = settings.interstitialUnitId;
        break;
      case AdFormat::Rewarded:
        unit.id = settings.rewardedUnitId;
        break;
      case AdFormat::Banner:
        unit.id = settings.bannerUnitId;
        break;
    }
    if (!unit.id.empty()) units.push_back(std::move(unit));
  }
  config.adUnits = std::move(units);
}
}  // namespace

Config EmbeddedBackendConfig(const GameSettings& settings, const std::string& version,
                             const std::filesystem::path& dataDir) {
  Config config = tintrix::server::DefaultConfig();
  config.listen = "127.0.0.1:0";
  config.dataDir = dataDir.string();
  config.http.ioThreads = 1;
  config.http.threads = kHttpThreads;
  config.http.logRequests = false;
  config.remoteConfig = {{"Game_Data", GameData(version)}};

  tintrix::server::LeaderboardConfig speed;
  speed.name = "Tintrix_Speed";
  speed.key = settings.speedBoardKey;
  speed.order = SortOrder::Ascending;
  speed.update = UpdateRule::Best;
  tintrix::server::LeaderboardConfig survival;
  survival.name = "Tintrix_Survive";
  survival.key = settings.survivalBoardKey;
  survival.order = SortOrder::Descending;
  survival.update = UpdateRule::Best;
  config.leaderboards = {speed, survival};

  // Has to follow DefaultConfig, because it renames the units found there and creates none itself.
  NameAdUnits(config, settings);
  config.auth.google.audience = settings.googleWebClientId;
  config.auth.devProvider.enabled = true;
  return config;
}

}  // namespace services
