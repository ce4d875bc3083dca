/*
 * Loads the game's settings from TOML and hands out the set in force. Load starts from the
 * defaults, lets the Read overloads replace single values, then reports unknown keys and resets
 * invalid choices; it gathers problems as messages, so one bad entry does not cost the others.
 * Install stores the result as an engine service, and Current returns that or the defaults.
 */
#include "services/game_settings.h"

#include <toml++/toml.h>

#include <set>

#include "engine/engine.h"

namespace services {

namespace {
// A missing key is no problem and leaves `out` at its default; a value of another type adds a
// message and leaves `out` alone too.
void Read(const toml::table& t, const char* key, std::string& out,
          std::vector<std::string>& problems) {
  const toml::node* n = t.get(key);
  if (n == nullptr) return;
  if (auto v = n->value<std::string>()) {
    out = *v;
  } else {
    problems.push_back(std::string("setting '") + key + "' must be a text");
  }
}

void Read(const toml::table& t, const char* key, int& out, std::vector<std::string>& problems) {
  const toml::node* n = t.get(key);
  if (n == nullptr) return;
  // The range is tested on the 64-bit value before narrowing to int. Accepted are 1 to 3599: 0,
  // negative numbers and 3600 are reported, and the default stays.
  if (auto v = n->value<int64_t>(); v && *v > 0 && *v < 3600) {
    out = static_cast<int>(*v);
  } else {
    problems.push_back(std::string("setting '") + key + "' must be a whole number of seconds");
  }
}
}  // namespace

GameSettings GameSettings::Load(const std::filesystem::path& file,
                                std::vector<std::string>& problems) {
  GameSettings s;
  // No path means no file was asked for, so the defaults come back without a problem.
  if (file.empty()) return s;
  toml::table t;
  try {
    t = toml::parse_file(file.string());
  } catch (const toml::parse_error& e) {
    problems.push_back("the settings file " + file.filename().string() +
                       " could not be read: " + std::string(e.description()));
    // Nothing has been read into `s` yet, so a file with a syntax error yields the complete
    // defaults.
    return s;
  }
  Read(t, "server_url", s.serverUrl, problems);
  Read(t, "probe_url", s.probeUrl, problems);
  Read(t, "probe_timeout_seconds", s.probeTimeoutSeconds, problems);
  Read(t, "privacy_policy_url", s.privacyPolicyUrl, problems);
  Read(t, "ads_app_id", s.adsAppId, problems);
  Read(t, "interstitial_unit_id", s.interstitialUnitId, problems);
  Read(t, "rewarded_unit_id", s.rewardedUnitId, problems);
  Read(t, "banner_unit_id", s.bannerUnitId, problems);
  Read(t, "ad_request_keyword", s.adRequestKeyword, problems);
  Read(t, "speed_board_key", s.speedBoardKey, problems);
  Read(t, "survival_board_key", s.survivalBoardKey, problems);
  Read(t, "google_web_client_id", s.googleWebClientId, problems);
  Read(t, "google_client_secret", s.googleClientSecret, problems);
  Read(t, "issuer", s.issuer, problems);
  Read(t, "google_sign_in_timeout_seconds", s.googleSignInTimeoutSeconds, problems);
  Read(t, "network_reachability", s.networkReachability, problems);
  // Must name the same keys as the Read calls above. A key read there but missing here would take
  // effect and still be reported as ignored.
  static const std::set<std::string> known = {"server_url",
                                              "probe_url",
                                              "probe_timeout_seconds",
                                              "privacy_policy_url",
                                              "ads_app_id",
                                              "interstitial_unit_id",
                                              "rewarded_unit_id",
                                              "banner_unit_id",
                                              "ad_request_keyword",
                                              "speed_board_key",
                                              "survival_board_key",
                                              "google_web_client_id",
                                              "google_client_secret",
                                              "issuer",
                                              "google_sign_in_timeout_seconds",
                                              "network_reachability"};
  for (const auto& [key, value] : t) {
    if (known.count(std::string(key.str())) == 0) {
      problems.push_back("unknown setting '" + std::string(key.str()) + "' is ignored");
    }
  }
  if (s.networkReachability != "detect" && s.networkReachability != "reachable" &&
      s.networkReachability != "unreachable") {
    problems.push_back("setting 'network_reachability' must be detect, reachable or unreachable");
    s.networkReachability = "detect";
  }
  const bool issuerOk = s.issuer.empty() || s.issuer == "backend" ||
                        s.issuer.rfind("https://", 0) == 0 ||
                        s.issuer.rfind("http://127.0.0.1:", 0) == 0;
  if (!issuerOk) {
    problems.push_back(
        "setting 'issuer' must be an https:// address, a loopback one, \"backend\" or empty");
    s.issuer.clear();
  }
  return s;
}

const GameSettings& GameSettings::Current() {
  engine::Engine* e = engine::Engine::Current();
  if (e != nullptr) {
    if (auto* installed = e->GetService<GameSettings>()) return *installed;
  }
  // Lives until the program ends, so the returned reference stays valid even without an engine.
  static const GameSettings defaults;
  return defaults;
}

void GameSettings::Install(GameSettings settings) {
  engine::Engine& e = *engine::Engine::Current();
  // Assigning into the installed object keeps references from earlier Current() calls valid; they
  // see the new values. Unlike Current, this needs a running engine.
  if (auto* installed = e.GetService<GameSettings>()) {
    *installed = std::move(settings);
  } else {
    e.AddService<GameSettings>(std::move(settings));
  }
}

}  // namespace services
