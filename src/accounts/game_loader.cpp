/*
 * Starts the game session by choosing between a new and a returning player. Awake asks for the
 * hosted services check, and its callback continues only when the status is Available: it turns
 * analytics on, then LoadGameScene branches on the stored NewUser value. Both branches fill a Data
 * record and hand it to DBManager if an instance exists. The preferences hold the local copy of
 * the profile, which the new-user branch writes and the other reads.
 */
#include "accounts/game_loader.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "data/db_manager.h"
#include "engine/engine.h"
#include "services/hosted_services.h"

namespace tintrix {

using services::DependencyStatus;
using services::HostedServices;

void GameLoader::Awake() {
  engine::Application::SetTargetFrameRate(100);
  CheckFirebaseDependencies();
}

void GameLoader::CheckFirebaseDependencies() {
  // The flag is captured by value and tested first, so a late callback does not reach through this
  // once it reads false.
  HostedServices::CheckAndFixDependencies([this, alive = alive_](DependencyStatus status) {
    if (!*alive || status != DependencyStatus::Available) return;
    HostedServices::SetAnalyticsCollectionEnabled(true);
    LoadGameScene();
  });
}

void GameLoader::LoadGameScene() {
  // A missing NewUser key reads as 1, so a first start takes the new-user path.
  if (engine::Engine::Current()->prefs().GetInt("NewUser", 1) != 0) {
    InitializeNewUser();
  } else {
    LoadExistingUser();
  }
}

std::string GameLoader::GenerateUniqueName(const std::string& prefix) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  // Keeps the last six digits of the clock without padding: 1700123456 gives 123456, while
  // 1700000042 gives just 42.
  return prefix + std::to_string(seconds % 1000000);
}

void GameLoader::InitializeNewUser() {
  path_ = "new";
  const std::string id = GenerateUniqueName(DefaultUserIdPrefix);
  const std::string name = GenerateUniqueName(DefaultUserNamePrefix);
  engine::PlayerPrefs& prefs = engine::Engine::Current()->prefs();
  prefs.SetString("UserId", id);
  prefs.SetString("UserName", name);
  prefs.SetInt("ProfilePic", 0);
  prefs.SetInt("SurvivalScore", 0);
  prefs.SetInt("BestStreak", 1);
  prefs.SetInt("SpeedScore", 99999);
  // Saved before the database step, so the profile is kept locally even when there is no
  // DBManager.
  prefs.Save();
  Data data;
  data.UserData = {id, name, 0};
  data.UserStats.SpeedScore = 99999;
  data.UserStats.BestStreak = 1;
  data.UserStats.SurvivalScore = 0;
  if (DBManager::Instance != nullptr) DBManager::Instance->LoadPlayerDataInDB(data);
}

void GameLoader::LoadExistingUser() {
  path_ = "existing";
  engine::PlayerPrefs& prefs = engine::Engine::Current()->prefs();
  Data data;
  data.UserData.uid = prefs.GetString("UserId", GenerateUniqueName(DefaultUserIdPrefix));
  data.UserData.UserName = prefs.GetString("UserName", GenerateUniqueName(DefaultUserNamePrefix));
  data.UserData.ProfilePicIndex = prefs.GetInt("ProfilePic", 0);
  // These fallbacks equal the values InitializeNewUser stores, so a missing key reads like a fresh
  // profile; change both together.
  data.UserStats.BestStreak = prefs.GetInt("BestStreak", 1);
  data.UserStats.SurvivalScore = prefs.GetInt("SurvivalScore", 0);
  data.UserStats.SpeedScore = prefs.GetInt("SpeedScore", 99999);
  if (DBManager::Instance != nullptr) DBManager::Instance->LoadPlayerDataInDB(data);
}

void GameLoader::Inspect(nlohmann::ordered_json& out) const {
  out["startPath"] = path_;
}

}  // namespace tintrix
