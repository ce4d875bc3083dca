/*
 * Reads and writes one player's node in the realtime database and listens for push messages.
 * InitializeFirebase sets the root, GetUserDataReference then selects the player's node below it,
 * and the reads and saves work on that selection. Each database request starts a task that waits
 * until the service has finished, then shows an error notice on failure or runs the caller's
 * callback on success. Callers therefore hear of a failure only through the notice, not through
 * their callback.
 */
#include "data/firebase_data.h"

#include "data/notice_panel.h"
#include "data/player_records.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"

namespace tintrix {

namespace {
// Without a notice panel the message is dropped, so requests also work in scenes that have none.
void ShowError(const std::string& text) {
  if (NoticePanel::Instance != nullptr) NoticePanel::Instance->UpdatePanel(true, true, text);
}
void CloseNotice() {
  if (NoticePanel::Instance != nullptr)
    NoticePanel::Instance->UpdatePanel(false, false, "Successful..");
}

// The wait condition captures the task by copy, so it does not depend on the caller's variable.
// Completion covers failure as well, which is why each caller checks the outcome after the wait.
template <class T>
auto Finished(const services::ServiceTask<T>& task) {
  return engine::WaitUntil([task] { return task.IsCompleted(); });
}

// Shared by the first record and the later profile save, so both write the same keys. The ordered
// JSON type keeps them in the order they are set here.
nlohmann::ordered_json UserDataJson(const UserData& d) {
  nlohmann::ordered_json j;
  j["uid"] = d.uid;
  j["UserName"] = d.UserName;
  j["ProfilePicIndex"] = d.ProfilePicIndex;
  return j;
}
}  // namespace

void FirebaseData::Awake() {
  if (!ClaimInstance()) return;
  gameObject().world().DontDestroyOnLoad(&gameObject());
}

void FirebaseData::Start() {
  // A component that does not hold the instance adds no listeners and asks for no token.
  if (Instance != this) return;
  services::PushMessaging& push = services::PushMessaging::DefaultInstance();
  tokenListener_ = push.TokenReceived.Add([this](const std::string& t) { OnTokenReceived(t); });
  messageListener_ =
      push.MessageReceived.Add([this](const services::PushMessage& m) { OnMessageReceived(m); });
  // Asked for after the listeners are in place, so a token event raised by the request finds its
  // handler.
  GetFirebaseMessageToken();
}

// The push listeners go with their subscriptions, also when the push service went first.
void FirebaseData::OnDestroy() {
  ReleaseInstance();
}

// Replaces only the root; a player node selected earlier stays as it is until GetUserDataReference
// is called again.
void FirebaseData::InitializeFirebase() {
  rootReference = services::RealtimeDatabase::DefaultInstance().RootReference();
  engine::Debug::Log("Firebase database connection initialized");
}

// For the id "u1" this selects Users/u1/Data. Requests already started keep the node they were
// given.
void FirebaseData::GetUserDataReference(const std::string& uuid) {
  syncedFirebaseReference = rootReference.Child("Users").Child(uuid).Child("Data");
}

// The answer arrives through the listener, so the return value is simply the flag as it stands
// when the call ends and may still be the earlier state.
bool FirebaseData::CheckFireBaseDBStatus() {
  rootReference.Child(".info/connected").AddValueChanged([this](const services::DataSnapshot& s) {
    // The type is tested first because get<bool>() throws on other types; a null value thus counts
    // as disconnected.
    isConnectedToFireBase = s.Value.is_boolean() && s.Value.get<bool>();
    if (isConnectedToFireBase) {
      engine::Debug::Log("Firebase database connected");
    } else {
      // The root reference is fetched anew whenever the connection is reported as down.
      InitializeFirebase();
      engine::Debug::Log("Firebase database disconnected");
    }
  });
  return isConnectedToFireBase;
}

void FirebaseData::ReadUserData(const std::string&, SnapshotCallback onComplete) {
  engine::Debug::Log("Reading User Data");
  StartTask(ReadTask(syncedFirebaseReference, std::move(onComplete)));
}

void FirebaseData::FirstReadUserData(const std::string& uid, SnapshotCallback onComplete) {
  // The node has to be selected first, because ReadUserData takes its target from
  // syncedFirebaseReference and not from the id.
  GetUserDataReference(uid);
  ReadUserData(uid, std::move(onComplete));
}

engine::Task<> FirebaseData::ReadTask(services::DatabaseReference node,
                                      SnapshotCallback onComplete) {
  auto read = node.GetValueAsync();
  co_await Finished(read);
  if (read.IsCompletedSuccessfully()) {
    // A read without a callback is allowed; the operation table starts one that way.
    if (onComplete) onComplete(read.Result());
  } else {
    engine::Debug::Log("Failed to add data");
    ShowError("Failed To Read Data");
  }
}

std::string FirebaseData::FirstRecordJson(const std::string& uuid, const std::string& name,
                                          int PPindex) {
  Data data;
  data.UserData = {uuid, name, PPindex};
  // The streak starts at 1, the same value DBManager::ResetData returns it to.
  data.UserStats.BestStreak = 1;
  data.UserStats.SurvivalScore = 0;
  data.UserStats.SpeedScore = 0;  // the hosted record marks "no time yet" with 0
  nlohmann::ordered_json j;
  j["UserData"] = UserDataJson(data.UserData);
  j["UserStats"]["BestStreak"] = data.UserStats.BestStreak;
  j["UserStats"]["SurvivalScore"] = data.UserStats.SurvivalScore;
  j["UserStats"]["SpeedScore"] = data.UserStats.SpeedScore;
  return j.dump();
}

// Writes to the Data node itself and not to a child, so the JSON has to carry both UserData and
// UserStats.
void FirebaseData::SaveAllUserData(const std::string& uuid, const std::string& name, int PPindex,
                                   DoneCallback onCompleted) {
  StartTask(SaveAllTask(syncedFirebaseReference, FirstRecordJson(uuid, name, PPindex),
                        std::move(onCompleted)));
}

engine::Task<> FirebaseData::SaveAllTask(services::DatabaseReference node, std::string json,
                                         DoneCallback onCompleted) {
  auto write = node.SetRawJsonValueAsync(json);
  co_await Finished(write);
  if (write.IsFaulted()) {
    engine::Debug::Log("Faulted: " + write.Error());
    ShowError("Failed To Save Data");
    co_return;
  }
  // Success leaves the notice panel alone here, while the profile and child updates close it.
  if (onCompleted) onCompleted(true);
  engine::Debug::Log("Saved User Data on DB");
}

// Targets the UserData child, so the text holds identity, name and avatar but no scores.
void FirebaseData::SaveUserProfileData(const std::string& uuid, const std::string& name, int pp,
                                       DoneCallback onCompleted) {
  StartTask(SaveProfileTask(syncedFirebaseReference.Child("UserData"),
                            UserDataJson({uuid, name, pp}).dump(), std::move(onCompleted)));
}

engine::Task<> FirebaseData::SaveProfileTask(services::DatabaseReference node, std::string json,
                                             DoneCallback onCompleted) {
  auto write = node.SetRawJsonValueAsync(json);
  co_await Finished(write);
  if (write.IsFaulted()) {
    engine::Debug::Log("Faulted: " + write.Error());
    ShowError("Failed To Save Data");
    co_return;
  }
  // Closed before the callback runs, so a notice that the callback opens is not closed again.
  CloseNotice();
  if (onCompleted) onCompleted(true);
  engine::Debug::Log("Saved User Data on DB");
}

void FirebaseData::UpdateUserStats(const ChildData& childData, DoneCallback OnCompleted) {
  UpdateChildrenOf("UserStats", childData, std::move(OnCompleted));
}

void FirebaseData::UpdateUserPowerups(const ChildData& childData, DoneCallback OnCompleted) {
  UpdateChildrenOf("UserPowers", childData, std::move(OnCompleted));
}

void FirebaseData::UpdateChildrenOf(const char* child, const ChildData& childData,
                                    DoneCallback onCompleted) {
  // Starting from an explicit object makes an empty childData an empty JSON object instead of
  // null.
  nlohmann::ordered_json children = nlohmann::ordered_json::object();
  for (const auto& [k, v] : childData)
    children[k] = v;
  // The object names just the keys to change: with BestStreak as its one entry, a stats update
  // addresses Data/UserStats/BestStreak and sends no other score.
  StartTask(UpdateChildrenTask(syncedFirebaseReference.Child(child), std::move(children),
                               std::move(onCompleted)));
}

engine::Task<> FirebaseData::UpdateChildrenTask(services::DatabaseReference node,
                                                nlohmann::ordered_json children,
                                                DoneCallback onCompleted) {
  auto write = node.UpdateChildrenAsync(children);
  co_await Finished(write);
  if (write.IsFaulted()) {
    engine::Debug::Log("Faulted: " + write.Error());
    ShowError("Failed To Load User Card");
    co_return;
  }
  CloseNotice();
  if (onCompleted) onCompleted(true);
}

void FirebaseData::GetFirebaseMessageToken() {
  StartTask(TokenTask());
}

engine::Task<> FirebaseData::TokenTask() {
  auto request = services::PushMessaging::DefaultInstance().GetTokenAsync();
  co_await Finished(request);
  if (request.IsFaulted()) {
    engine::Debug::Log("Faulted: " + request.Error());
    ShowError("Failed To Load User Card");
    co_return;
  }
  // Only the fact is logged; the token's text is neither stored nor printed, and OnTokenReceived
  // does likewise.
  engine::Debug::Log("Push messaging token obtained");
}

void FirebaseData::OnTokenReceived(const std::string&) {
  engine::Debug::Log("Received a new push messaging registration token");
}

void FirebaseData::OnMessageReceived(const services::PushMessage& message) {
  // The count is reported by Inspect and has no effect on how messages are handled.
  ++messagesReceived_;
  engine::Debug::Log("Received a new message from: " + message.From);
}

void FirebaseData::Inspect(nlohmann::ordered_json& out) const {
  out["rootReference"] = rootReference.Path();
  out["syncedFirebaseReference"] = syncedFirebaseReference.Path();
  out["isConnectedToFireBase"] = isConnectedToFireBase;
  out["messagesReceived"] = messagesReceived_;
}

void FirebaseData::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("InitializeFirebase", this, &FirebaseData::InitializeFirebase);
  ops.Add("GetUserDataReference", this, &FirebaseData::GetUserDataReference);
  // A raw handler returns an error text, or an empty string when the call was accepted. It is
  // accepted before the database answers, so a later failure does not show in this result.
  ops.AddRaw("CheckFireBaseDBStatus", [this](const nlohmann::json& args) -> std::string {
    if (!args.empty()) return "expects 0 argument(s)";
    CheckFireBaseDBStatus();
    return {};
  });
  ops.AddRaw("ReadUserData", [this](const nlohmann::json& args) -> std::string {
    if (args.size() != 1 || !args[0].is_string()) return "expects 1 argument(s)";
    ReadUserData(args[0].get<std::string>(), nullptr);
    return {};
  });
  ops.AddRaw("SaveAllUserData", [this](const nlohmann::json& args) -> std::string {
    // The count is tested before any element is read, since indexing past the end of a const JSON
    // array is undefined. The type tests then keep get from throwing.
    if (args.size() != 3 || !args[0].is_string() || !args[1].is_string() ||
        !args[2].is_number_integer())
      return "expects 3 argument(s): uuid, name, avatar index";
    SaveAllUserData(args[0].get<std::string>(), args[1].get<std::string>(), args[2].get<int>(),
                    nullptr);
    return {};
  });
  ops.Add("GetFirebaseMessageToken", this, &FirebaseData::GetFirebaseMessageToken);
}

}  // namespace tintrix
