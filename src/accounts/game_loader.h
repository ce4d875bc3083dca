#pragma once

#include <memory>
#include <string>

#include "engine/component.h"

namespace tintrix {

// The loader scene's component: makes or loads the player on this device and hands the record to
// the record holder, which opens the game scene after its delay.
class GameLoader : public engine::Component {
  ENGINE_COMPONENT(GameLoader, engine::Component)
 public:
  static inline const std::string DefaultUserIdPrefix = "Id_";
  static inline const std::string DefaultUserNamePrefix = "Player_";

  void CheckFirebaseDependencies();
  void LoadGameScene();
  void LoadExistingUser();
  void InitializeNewUser();
  // The prefix followed by the Unix time in seconds modulo 1,000,000.
  static std::string GenerateUniqueName(const std::string& prefix);

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;
  void OnDestroy() override { *alive_ = false; }

 private:
  std::string path_ = "waiting";
  // The dependency check answers in a later frame, perhaps after the loader is gone (shutdown).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tintrix
