/*
 * Keeps the player's record in three forms: plain fields, preference entries and a map of text
 * values that is shared with the hub through a read view. Changes pass through UpdateUserRecord,
 * which turns the values into text, and UpdateDictionary, which stores them and tells the hub. The
 * start-up path also begins a delayed change to the game scene.
 */
#include "data/db_manager.h"

#include <nlohmann/json.hpp>

#include "accounts/user_profile.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "shell/game_manager.h"

namespace tintrix {

namespace {
constexpr int kGameScene = 1;
}

void DBManager::Awake() {
  // A component whose claim fails leaves here, before it is marked to outlive scene loads.
  if (!ClaimInstance()) return;
  gameObject().world().DontDestroyOnLoad(&gameObject());
}

void DBManager::OnDestroy() {
  ReleaseInstance();
}

void DBManager::LoadPlayerDataInDB(const Data& userData) {
  userId = userData.UserData.uid;
  userName = userData.UserData.UserName;
  profilePictureIndex = userData.UserData.ProfilePicIndex;
  BestStreak = userData.UserStats.BestStreak;
  SurvivalScore = userData.UserStats.SurvivalScore;
  SpeedScore = userData.UserStats.SpeedScore;
  // The map and the hub get the record before the delayed scene load is started.
  UpdateUserRecord(userId, profilePictureIndex, userName, SurvivalScore, BestStreak, SpeedScore);
  StartTask(LoadSceneWithDelay());
}

// The survival score comes before the best streak here and in UpdateUserRecord. All the scores are
// plain ints, so swapped arguments would still compile.
void DBManager::UpdatePlayerData(const std::string& id, int profile, const std::string& name,
                                 int survive, int best, int speed) {
  engine::PlayerPrefs& prefs = engine::Engine::Current()->prefs();
  prefs.SetString("UserId", id);
  prefs.SetInt("ProfilePic", profile);
  prefs.SetString("UserName", name);
  prefs.SetInt("SurvivalScore", survive);
  prefs.SetInt("BestStreak", best);
  prefs.SetInt("SpeedScore", speed);
  userId = id;
  profilePictureIndex = profile;
  userName = name;
  BestStreak = best;
  SurvivalScore = survive;
  SpeedScore = speed;
  UpdateUserRecord(id, profile, name, survive, best, speed);
}

void DBManager::ResetData() {
  // The leaderboard entry is reset only when the hub and its profile exist; the local reset below
  // goes ahead either way.
  if (GameManager::Instance != nullptr && GameManager::Instance->userProfile != nullptr) {
    GameManager::Instance->userProfile->ResetLeaderboardEntry();
  }
  engine::PlayerPrefs& prefs = engine::Engine::Current()->prefs();
  // The same three values go to the preferences, the fields and the map, so a new default has to
  // be changed in all three places.
  prefs.SetInt("SurvivalScore", 0);
  prefs.SetInt("BestStreak", 1);
  prefs.SetInt("SpeedScore", 99999);
  SpeedScore = 99999;
  BestStreak = 1;
  SurvivalScore = 0;
  UpdateUserRecord(userId, profilePictureIndex, userName, 0, 1, 99999);
}

// The position in the array is the only link to UpdateDictionary, which assigns records[0] to the
// user id, records[1] to the profile index and so on. A reordering here must be repeated there.
void DBManager::UpdateUserRecord(const std::string& id, int profile, const std::string& name,
                                 int survive, int streak, int speed) {
  const UserDataRecord records[6] = {{id},
                                     {std::to_string(profile)},
                                     {name},
                                     {std::to_string(survive)},
                                     {std::to_string(streak)},
                                     {std::to_string(speed)}};
  UpdateDictionary(records);
}

void DBManager::UpdateDictionary(const UserDataRecord (&records)[6]) {
  // Updated in place, and the read view kept: a new record comes with every new best streak in a
  // game, and views share this one map anyway.
  if (PlayerData->size() != 6) PlayerData->clear();
  (*PlayerData)[MyPlayerData::PlayerUserId] = records[0];
  (*PlayerData)[MyPlayerData::PlayerProfileIndex] = records[1];
  (*PlayerData)[MyPlayerData::PlayerUserName] = records[2];
  (*PlayerData)[MyPlayerData::SurvivalScore] = records[3];
  (*PlayerData)[MyPlayerData::BestStreak] = records[4];
  (*PlayerData)[MyPlayerData::SpeedScore] = records[5];
  // The view is built on the first update and again only if it is missing or reads another map.
  if (!DBPlayerData || DBPlayerData->data != PlayerData)
    DBPlayerData = std::make_shared<MyPlayerData>(PlayerData);
  // The hub is told even when the view is the same object, since the values behind it have
  // changed. Without a hub, the view stays available in DBPlayerData.
  if (GameManager::Instance != nullptr) GameManager::Instance->UpdateMyPlayerData(DBPlayerData);
}

engine::Task<> DBManager::LoadSceneWithDelay() {
  co_await engine::WaitForSeconds(sceneLoadDelay);
  // Only the loader scene is replaced; a game scene already current is not loaded again.
  engine::SceneManager& scenes = engine::Engine::Current()->scenes();
  // The check comes after the wait, so a scene change made during the delay is taken into account.
  if (scenes.activeSceneIndex() != kGameScene) scenes.LoadScene(kGameScene);
}

void DBManager::Inspect(nlohmann::ordered_json& out) const {
  out["userId"] = userId;
  out["userName"] = userName;
  out["profilePictureIndex"] = profilePictureIndex;
  out["BestStreak"] = BestStreak;
  out["SurvivalScore"] = SurvivalScore;
  out["SpeedScore"] = SpeedScore;
  out["sceneLoadDelay"] = sceneLoadDelay;
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  // The map holds text, so a streak of 5 shows here as "5" but as the number 5 in the field above.
  for (const auto& [key, record] : *PlayerData)
    map[key] = record.Value;
  out["PlayerData"] = map;
}

void DBManager::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("ResetData", this, &DBManager::ResetData);
}

}  // namespace tintrix
