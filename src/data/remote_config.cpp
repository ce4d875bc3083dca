/*
 * Runs one chain after creation: probe the internet, fetch, activate, then parse "Game_Data" into
 * allConfigData, the static links and the "Update" preference. It starts as a task and continues
 * in service callbacks, which test alive_ before they touch the component. phase_ records how far
 * the chain got, and Inspect exposes it.
 */
#include "data/remote_config.h"

#include <nlohmann/json.hpp>

#include "data/internet_checker.h"
#include "data/static_strings.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "services/remote_config_client.h"

namespace tintrix {

namespace {
// An absent or non-string member becomes an empty string instead of throwing, so {"Version": 2}
// gives an empty Version and the other members are still read.
std::string Member(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

std::string remoteConfig::ToJson(const ConfigData& data) {
  nlohmann::ordered_json j;
  j["Version"] = data.Version;
  j["TintrixEffectUrl"] = data.TintrixEffectUrl;
  j["MoreGamesUrl"] = data.MoreGamesUrl;
  return j.dump();
}

void remoteConfig::Awake() {
  gameObject().world().DontDestroyOnLoad(&gameObject());
  StartTask(Run());
}

engine::Task<> remoteConfig::Run() {
  engine::Debug::Log("json:" + ToJson(allConfigData));
  phase_ = "probing";
  const bool online = co_await InternetChecker::IsInternetAvailable();
  if (!online) {
    phase_ = "offline";
    co_return;
  }
  co_await CheckRemoteConfigValues();
}

engine::Task<> remoteConfig::CheckRemoteConfigValues() {
  engine::Debug::Log("Fetching data...");
  phase_ = "fetching";
  auto fetch = services::RemoteConfigClient::DefaultInstance().FetchAsync(0);
  // The lambda holds its own reference to the flag, so the flag outlives the component and can be
  // tested before this is used.
  fetch.ContinueWith([this, alive = alive_](const services::ServiceTask<>& t) {
    if (*alive) FetchComplete(t);
  });
  // The fetch is not awaited: the task ends here and the continuation carries on the chain.
  co_return;
}

void remoteConfig::FetchComplete(const services::ServiceTask<>& fetchTask) {
  if (!fetchTask.IsCompleted()) {
    engine::Debug::LogError("Retrieval hasn't finished.");
    return;
  }
  services::RemoteConfigClient& client = services::RemoteConfigClient::DefaultInstance();
  // A completed task only means that the fetch ended; whether it succeeded is read from the
  // client.
  if (client.Info().LastFetchStatus != services::FetchStatus::Success) {
    engine::Debug::LogError("FetchComplete was unsuccessful\nLastFetchStatus: " +
                            services::ToString(client.Info().LastFetchStatus));
    phase_ = "failed";
    return;
  }
  client.ActivateAsync().ContinueWith([this, alive = alive_](const services::ServiceTask<bool>&) {
    if (!*alive) return;
    engine::Debug::Log("Remote config data activated.");
    ApplyConfig(services::RemoteConfigClient::DefaultInstance().GetValue("Game_Data").StringValue);
  });
}

void remoteConfig::ApplyConfig(const std::string& gameData) {
  if (gameData.empty()) {  // no such parameter
    engine::Debug::LogError("Failed to parse config data.");
    phase_ = "unparsed";
    return;
  }
  try {
    // Malformed text throws and ends in phase "error", while valid JSON that is not an object ends
    // in "unparsed". Either way the earlier links stay as they were.
    const auto j = nlohmann::json::parse(gameData);
    if (!j.is_object()) {
      engine::Debug::LogError("Failed to parse config data.");
      phase_ = "unparsed";
      return;
    }
    allConfigData = {Member(j, "Version"), Member(j, "TintrixEffectUrl"),
                     Member(j, "MoreGamesUrl")};
    StaticStrings::RateUs = allConfigData.TintrixEffectUrl;
    StaticStrings::MoreGames = allConfigData.MoreGamesUrl;
    engine::Debug::Log(allConfigData.Version);
    // The versions are compared as exact text: "1.2" against "1.2.0" stores 0, and so does an
    // empty published version.
    const bool same =
        !allConfigData.Version.empty() && allConfigData.Version == engine::Application::version();
    engine::Engine::Current()->prefs().SetInt("Update", same ? 1 : 0);
    phase_ = "applied";
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Error processing config data: ") + e.what());
    phase_ = "error";
  }
}

void remoteConfig::Inspect(nlohmann::ordered_json& out) const {
  out["phase"] = phase_;
  out["Version"] = allConfigData.Version;
  out["TintrixEffectUrl"] = allConfigData.TintrixEffectUrl;
  out["MoreGamesUrl"] = allConfigData.MoreGamesUrl;
}

}  // namespace tintrix
