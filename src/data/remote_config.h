#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/task.h"
#include "services/service_task.h"

namespace tintrix {

// The published version and the two outbound links, as the "Game_Data" parameter holds them.
struct ConfigData {
  std::string Version;
  std::string TintrixEffectUrl;
  std::string MoreGamesUrl;
};

// Fetches the remote configuration once, when created: takes over the store and more-games
// links and stores in "Update" whether the running version is the published one.
class remoteConfig : public engine::Component {
  ENGINE_COMPONENT(remoteConfig, engine::Component)
 public:
  ConfigData allConfigData;

  engine::Task<> CheckRemoteConfigValues();
  void FetchComplete(const services::ServiceTask<>& fetchTask);
  // The update decision and link take-over for one "Game_Data" text (after activation).
  void ApplyConfig(const std::string& gameData);

  static std::string ToJson(const ConfigData& data);

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;
  void OnDestroy() override { *alive_ = false; }

 private:
  engine::Task<> Run();
  std::string phase_ = "created";
  // Continuations of the service may arrive after the component is gone (at shutdown).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tintrix
