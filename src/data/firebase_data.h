/*
 * Declares a component whose database calls share one selected player node. The selecting call
 * comes first, then any number of reads and saves, each of which returns at once and finishes
 * later in a task. Results come back through callbacks, which may be null.
 */
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/single_instance.h"
#include "engine/task.h"
#include "services/push_messaging.h"
#include "services/realtime_database.h"

namespace tintrix {

// The one gateway to the player's node in the realtime database ("Users"/id/"Data"), and the
// listener of push messages. Survives scene loads.
class FirebaseData : public engine::Component, public engine::SingleInstance<FirebaseData> {
  ENGINE_COMPONENT(FirebaseData, engine::Component)
 public:
  using SnapshotCallback = std::function<void(const services::DataSnapshot&)>;
  using DoneCallback = std::function<void(bool)>;
  using ChildData = std::map<std::string, nlohmann::ordered_json>;

  services::DatabaseReference rootReference;
  // The node that reads and saves start from; GetUserDataReference sets it.
  services::DatabaseReference syncedFirebaseReference;
  // The last state the connection listener reported; false until the first report.
  bool isConnectedToFireBase = false;

  void InitializeFirebase();
  void GetUserDataReference(const std::string& uuid);
  const services::DatabaseReference& GetDataBaseRootReference() const { return rootReference; }
  const services::DatabaseReference& GetSyncedFirebaseReference() const {
    return syncedFirebaseReference;
  }
  bool CheckFireBaseDBStatus();

  // Reads the node GetUserDataReference selected last; `uid` is not used.
  void ReadUserData(const std::string& uid, SnapshotCallback onComplete);
  // Selects the player's node and reads it in one call; later reads can use ReadUserData alone.
  void FirstReadUserData(const std::string& uid, SnapshotCallback onComplete);

  // The callback receives true after a successful write and is not called after a failed one; the
  // same holds for the saves and updates below.
  void SaveAllUserData(const std::string& uuid, const std::string& name, int PPindex,
                       DoneCallback onCompleted);
  void SaveUserProfileData(const std::string& uuid, const std::string& name, int pp,
                           DoneCallback onCompleted);
  // Changes entries under UserStats; UpdateUserPowerups does the same under UserPowers.
  void UpdateUserStats(const ChildData& childData, DoneCallback OnCompleted);
  void UpdateUserPowerups(const ChildData& childData, DoneCallback OnCompleted);

  void GetFirebaseMessageToken();
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const services::PushMessage& message);

  // The first record's JSON, exactly as it is written.
  static std::string FirstRecordJson(const std::string& uuid, const std::string& name, int PPindex);

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // The tasks take the node, text and callback by value, because they go on after the method that
  // started them has returned and its arguments are gone.
  engine::Task<> ReadTask(services::DatabaseReference node, SnapshotCallback onComplete);
  engine::Task<> SaveAllTask(services::DatabaseReference node, std::string json,
                             DoneCallback onCompleted);
  engine::Task<> SaveProfileTask(services::DatabaseReference node, std::string json,
                                 DoneCallback onCompleted);
  // Common path of the stats and power-up updates; child is the name of the branch below the
  // player's node.
  void UpdateChildrenOf(const char* child, const ChildData& childData, DoneCallback onCompleted);
  engine::Task<> UpdateChildrenTask(services::DatabaseReference node,
                                    nlohmann::ordered_json children, DoneCallback onCompleted);
  engine::Task<> TokenTask();

  // Held as members because the handlers capture this and must not outlast the component.
  engine::Subscription tokenListener_;
  engine::Subscription messageListener_;
  int messagesReceived_ = 0;
};

}  // namespace tintrix
