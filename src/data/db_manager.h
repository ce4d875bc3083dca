#pragma once

#include <memory>
#include <string>

#include "data/my_player_data.h"
#include "data/player_records.h"
#include "engine/component.h"
#include "engine/single_instance.h"

namespace tintrix {

// Holds the player record for the life of the app, keeps it in the preference store and hands a
// read view of it to the hub. Memory, the record map and the store agree after every call.
class DBManager : public engine::Component, public engine::SingleInstance<DBManager> {
  ENGINE_COMPONENT(DBManager, engine::Component)
 public:
  float sceneLoadDelay = 3;
  std::string userId;
  std::string userName;
  int profilePictureIndex = 0;
  int BestStreak = 0;
  int SurvivalScore = 0;
  int SpeedScore = 0;
  const std::shared_ptr<PlayerDataMap> PlayerData = std::make_shared<PlayerDataMap>();
  std::shared_ptr<MyPlayerData> DBPlayerData;

  // Takes the record found or made at start-up, then loads the game scene after the delay.
  void LoadPlayerDataInDB(const Data& userData);
  void UpdatePlayerData(const std::string& id, int profile, const std::string& name, int survive,
                        int best, int speed);
  // Resets the three personal records; identity, name and avatar stay.
  void ResetData();

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void UpdateUserRecord(const std::string& id, int profile, const std::string& name, int survive,
                        int streak, int speed);
  void UpdateDictionary(const UserDataRecord (&records)[6]);
  engine::Task<> LoadSceneWithDelay();
};

}  // namespace tintrix
