/*
 * Runs the sign-in paths and brings them to one ending. Guest, e-mail and provider sign-ins each
 * wait for the auth client and then call FinishSignIn, which stores the identity locally and reads
 * the player's cloud node. A missing node is written first; after that the node is read once more,
 * and the arrival of that read opens the game scene. The later callbacks take no arguments from
 * the sign-in but read the id, name, avatar and interactive flag from members, so FinishSignIn
 * must set these before it starts the read.
 */
#include "accounts/login_manager.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "accounts/user_profile.h"
#include "data/db_manager.h"
#include "data/firebase_data.h"
#include "data/notice_panel.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/tr.h"
#include "engine/ui/animator.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "services/backend_session.h"
#include "services/hosted_services.h"
#include "shell/game_manager.h"

namespace tintrix {

namespace {
using services::AuthError;
using services::AuthUser;
using services::ServiceTask;

constexpr int kGameScene = 1;

void Notice(bool panel, bool closeB, const std::string& text) {
  if (NoticePanel::Instance != nullptr) NoticePanel::Instance->UpdatePanel(panel, closeB, text);
}

// The predicate holds its own copy of the task, so it stays valid while the coroutine is
// suspended. Completion includes failure and cancellation, so callers test IsCompletedSuccessfully
// afterwards.
template <class T>
auto Finished(const ServiceTask<T>& task) {
  return engine::WaitUntil([task] { return task.IsCompleted(); });
}

// Only the first inner error decides the message. A task without inner errors gives Failure, which
// neither notice function lists, so the player sees the general "Register Failed!" or "Login
// Failed!".
AuthError CodeOf(const ServiceTask<AuthUser>& task) {
  if (task.InnerErrors().empty()) return AuthError::Failure;
  return static_cast<AuthError>(task.InnerErrors().front().code);
}

std::string RegistrationNotice(AuthError code) {
  switch (code) {
    case AuthError::EmailAlreadyInUse:
      return "Email Already In Use";
    case AuthError::WeakPassword:
      return "Weak Password";
    case AuthError::MissingEmail:
      return "Missing Email";
    case AuthError::MissingPassword:
      return "Missing Password";
    default:
      return "Register Failed!";
  }
}

std::string SignInNotice(AuthError code) {
  switch (code) {
    case AuthError::InvalidEmail:
      return "Invalid Email";
    case AuthError::WrongPassword:
      return "Wrong Password";
    case AuthError::UserNotFound:
      return "Account does not exist";
    case AuthError::MissingEmail:
      return "Missing Email";
    case AuthError::MissingPassword:
      return "Missing Password";
    default:
      return "Login Failed!";
  }
}

// A provider id other than these two, an empty one included, counts as a guest. The automatic
// sign-in uses this so that the stored provider follows the user it actually received.
std::string ProviderName(const AuthUser& user) {
  if (user.ProviderId == "password") return "Email";
  if (user.ProviderId == "google") return "Google";
  return "Guest";
}

// The name the player already has on this device (never replaced by a generated one).
std::string LocalName() {
  // The record in memory wins over the stored preference. An empty result means neither has a
  // name, and FinishSignIn then generates one.
  if (DBManager::Instance != nullptr && !DBManager::Instance->userName.empty())
    return DBManager::Instance->userName;
  return engine::Engine::Current()->prefs().GetString("UserName", "");
}

int LocalAvatar() {
  return DBManager::Instance != nullptr ? DBManager::Instance->profilePictureIndex : 0;
}
}  // namespace

void LoginManager::Awake() {
  // A component that does not get the instance stops here, so it neither persists across scenes
  // nor starts a second automatic sign-in.
  if (!ClaimInstance()) return;
  gameObject().world().DontDestroyOnLoad(&gameObject());
  engine::Application::SetTargetFrameRate(100);
  services::HostedServices::CheckAndFixDependencies([this](services::DependencyStatus status) {
    // Continuations may outlive the component at shutdown; `Instance` tells without touching it.
    if (Instance != this || status != services::DependencyStatus::Available) return;
    // The order matters: AnonymousLoginBtn gives up at once while `auth` is null, and the ending
    // of the sign-in reads through FirebaseData, so both are set up before the guest sign-in
    // starts.
    auth = &services::AuthClient::DefaultInstance();
    services::HostedServices::SetAnalyticsCollectionEnabled(true);
    if (FirebaseData::Instance != nullptr) FirebaseData::Instance->InitializeFirebase();
    AnonymousGuestLogin();
  });
}

void LoginManager::OnDestroy() {
  ReleaseInstance();
}

// True shows SecondPanel and false shows FirstPanel; the animator state played has the same name
// as the panel shown.
void LoginManager::Login_Register(bool firstPanel) {
  FirstPanel->SetActive(!firstPanel);
  SecondPanel->SetActive(firstPanel);
  loginAnimator->Play(firstPanel ? "SecondPanel" : "FirstPanel");
}

void LoginManager::RegisterEmail() {
  StartTask(Register(emailField->text(), passField->text()));
}

void LoginManager::LoginEmail() {
  StartTask(Login(emailField->text(), passField->text()));
}

void LoginManager::AnonymousGuestLogin() {
  StartTask(AnonymousLoginBtn());
}

// The number is whole Unix seconds, so at 1,700,000,000 the name is "Player_1700000000", and two
// calls within the same second return the same name.
std::string LoginManager::GenerateRandomUserName() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return "Player_" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// This path shows the player no notice. A failure is only logged and ends before FinishSignIn, so
// the stored identity and the scene stay as they were.
engine::Task<> LoginManager::AnonymousLoginBtn() {
  if (auth == nullptr) co_return;
  auto task = auth->SignInAnonymouslyAsync();
  co_await Finished(task);
  if (!task.IsCompletedSuccessfully()) {
    // A completed task that neither succeeded nor faulted can only have been cancelled, which the
    // other branch reports.
    if (task.IsFaulted()) {
      engine::Debug::LogError("SignInAnonymouslyAsync encountered an error: " + task.Error());
    } else {
      engine::Debug::LogError("An unexpected error occurred: the sign-in was cancelled");
    }
    co_return;
  }
  const AuthUser& user = task.Result();
  engine::Debug::Log("Login Success");
  engine::Debug::Log("Guest name: " + (user.DisplayName.empty() ? std::string("No Display Name")
                                                                : user.DisplayName));
  engine::Debug::Log("Guest Id: " + user.UserId);
  FinishSignIn(user, ProviderName(user), false);
}

// Creating the account does not finish the sign-in by itself: on success a full Login runs with
// the same address and password, so a new account goes through the same ending as an existing one.
engine::Task<> LoginManager::Register(std::string _email, std::string _password) {
  if (passField->text().empty()) {
    Notice(true, true, "Missing Password!");
    co_return;
  }
  Notice(true, false, "Loading...");
  // The dependency check in Awake may not have answered yet, so the paths the player starts fetch
  // the client themselves when it is still null.
  if (auth == nullptr) auth = &services::AuthClient::DefaultInstance();
  auto task = auth->CreateUserWithEmailAndPasswordAsync(_email, _password);
  co_await Finished(task);
  if (!task.IsCompletedSuccessfully()) {
    engine::Debug::LogWarning("Failed to register task with " + task.Error());
    Notice(true, true, RegistrationNotice(CodeOf(task)));
    co_return;
  }
  StartTask(Login(std::move(_email), std::move(_password)));
}

engine::Task<> LoginManager::Login(std::string _email, std::string _password) {
  Notice(true, false, "Loading...Please Wait!");
  if (auth == nullptr) auth = &services::AuthClient::DefaultInstance();
  auto task = auth->SignInWithEmailAndPasswordAsync(_email, _password);
  co_await Finished(task);
  if (!task.IsCompletedSuccessfully()) {
    engine::Debug::LogWarning("Failed to register task with " + task.Error());
    Notice(true, true, SignInNotice(CodeOf(task)));
    co_return;
  }
  // The provider is fixed to "Email" here, and the ending is interactive, so the game scene loads
  // again even if it is already showing.
  FinishSignIn(task.Result(), "Email", true);
}

// An empty token or an unknown provider is turned away before the auth client is used. The first
// puts up a notice, the second is only logged. Provider names match exactly, so "google" is
// refused where "Google" is accepted.
void LoginManager::ThirdPartyLogin(const std::string& accessToken,
                                   const std::string& providerType) {
  if (accessToken.empty()) {
    Notice(true, true, "Missing Third party access token");
    engine::Debug::LogError("Missing Third party access token");
    return;
  }
  services::Credential credential;
  if (providerType == "Google") {
    credential = services::GoogleAuthProvider::GetCredential(accessToken, "");
  } else if (providerType == "Facebook") {
    credential = services::FacebookAuthProvider::GetCredential(accessToken);
  } else {
    engine::Debug::LogError("Unsupported provider type: " + providerType);
    return;
  }
  if (auth == nullptr) auth = &services::AuthClient::DefaultInstance();
  // The provider name is captured by copy because the parameter is a reference that need not
  // outlive this call, while the continuation runs later.
  auth->SignInWithCredentialAsync(credential)
      .ContinueWith([this, providerType](const ServiceTask<AuthUser>& task) {
        if (task.IsCanceled()) {
          Notice(true, true, "Login Failed..");
          engine::Debug::LogError("SignInWithCredentialAsync was canceled.");
          return;
        }
        if (task.IsFaulted()) {
          Notice(true, true, "Login Failed..");
          engine::Debug::LogError("SignInWithCredentialAsync encountered an error: " +
                                  task.Error());
          return;
        }
        const AuthUser& user = task.Result();
        engine::Debug::Log("User signed in successfully: " + user.DisplayName + " (" + user.UserId +
                           ")");
        FinishSignIn(user, providerType, true);
      });
}

void LoginManager::FinishSignIn(const AuthUser& user, const std::string& provider,
                                bool interactive) {
  // Every account's first record carries the player's own name; only a player without one
  // gets a generated name.
  std::string name = LocalName();
  // The name is settled before anything is stored, so the members, the preferences and a first
  // cloud record all get the same one.
  if (name.empty()) name = GenerateRandomUserName();
  UpdateUserBaseData(user.UserId, name, provider);
  // Only a sign-in the player asked for carries the local avatar into a new cloud record; the
  // automatic guest starts with index 0.
  avatarForFirstRecord_ = interactive ? LocalAvatar() : 0;
  interactiveEnding_ = interactive;
  // Without FirebaseData the identity is already stored, but the chain stops here and this sign-in
  // opens no scene.
  if (FirebaseData::Instance == nullptr) return;
  FirebaseData::Instance->GetUserDataReference(user.UserId);
  FirebaseData::Instance->ReadUserData(
      user.UserId, [this](const services::DataSnapshot& s) { FirstTimeSaveUserData(s); });
}

void LoginManager::UpdateUserBaseData(const std::string& id, const std::string& name,
                                      const std::string& provider) {
  _userId = id;
  _userName = name;
  _provider = provider;
  engine::PlayerPrefs& prefs = engine::Engine::Current()->prefs();
  prefs.SetString("UserId", id);
  prefs.SetString("UserName", name);
  prefs.SetString("Provider", provider);
  // The record holder keeps memory and store in agreement, so it takes the identity too.
  if (DBManager* db = DBManager::Instance; db != nullptr && !db->userId.empty()) {
    // Only the id and name change; the avatar and the scores are handed back as they are. A record
    // whose userId is still empty is left out of this update.
    db->UpdatePlayerData(id, db->profilePictureIndex, name, db->SurvivalScore, db->BestStreak,
                         db->SpeedScore);
  }
  statusLabel->SetComposedText(SignInDescription);
  if (GameManager::Instance != nullptr) GameManager::Instance->userProfile->UpdateSignInLine();
}

// An existing node is never overwritten here: it passes true straight to the next step, as if a
// save had just succeeded. Only a missing node is filled from the members set by FinishSignIn.
void LoginManager::FirstTimeSaveUserData(const services::DataSnapshot& snapshot) {
  if (snapshot.Exists()) {
    engine::Debug::Log("Snap Shot Exist");
    ReadFirstTimeSaveData(true);
    return;
  }
  FirebaseData::Instance->SaveAllUserData(_userId, _userName, avatarForFirstRecord_,
                                          [this](bool value) { ReadFirstTimeSaveData(value); });
  engine::Debug::Log("Snap Shot Does not Exist");
}

// A failed save ends the chain, so the game scene is not opened from here. Otherwise the node is
// read back before going on.
void LoginManager::ReadFirstTimeSaveData(bool value) {
  if (!value || FirebaseData::Instance == nullptr) return;
  FirebaseData::Instance->ReadUserData(
      _userId, [this](const services::DataSnapshot& s) { UserDataSaveCompleted(s); });
}

// The snapshot's content is not used; its arrival is the signal that the node has been read.
void LoginManager::UserDataSaveCompleted(const services::DataSnapshot&) {
  engine::SceneManager& scenes = engine::Engine::Current()->scenes();
  // One load of the game scene per launch: the loader's delayed load and the automatic sign-in
  // race, and whichever comes second leaves the scene alone.
  const bool gameSceneShown = scenes.activeSceneIndex() == kGameScene || scenes.loadPending();
  // An automatic ending with scene 1 active, or with a load pending, returns here; with the loader
  // still showing and no load pending it goes on. An interactive ending always goes on, so the
  // scene restarts under the new account.
  if (!interactiveEnding_ && gameSceneShown) return;
  interactiveEnding_ = false;
  CloseAccountPanels();
  ++gameSceneLoads_;
  scenes.LoadScene(kGameScene);
}

void LoginManager::OpenAccountPanels() {
  Login_Register(false);
  statusLabel->SetComposedText(SignInDescription);
  accountCanvas->SetActive(true);
}

void LoginManager::CloseAccountPanels() {
  accountCanvas->SetActive(false);
}

// Signing out comes first so that the guest sign-in does not start from the old account. The new
// guest keeps the player's local name, and because the ending is automatic, a game scene already
// showing is not reloaded.
void LoginManager::SignOut() {
  if (auth == nullptr) return;
  auth->SignOut();
  AnonymousGuestLogin();
}

// Being static, this takes the client from the engine's services and not from `auth`, so the
// profile can call it without a LoginManager. Both a current user and a signed-in backend session
// are needed; with only one of them the line reads "Not signed in".
std::string LoginManager::SignInDescription() {
  auto* client = engine::Engine::Current()->GetService<services::AuthClient>();
  const AuthUser* user = client != nullptr ? client->CurrentUser() : nullptr;
  if (user == nullptr || !services::BackendSession::Get().signedIn()) {
    return engine::Tr("Not signed in");
  }
  if (user->ProviderId == "password") {
    return engine::TrFormat("Signed in as {email}", fmt::arg("email", user->Email));
  }
  // A Google account without a display name is shown by its e-mail address.
  if (user->ProviderId == "google") {
    return engine::TrFormat(
        "Signed in with Google as {name}",
        fmt::arg("name", user->DisplayName.empty() ? user->Email : user->DisplayName));
  }
  return engine::Tr("Signed in as a guest");
}

void LoginManager::Inspect(nlohmann::ordered_json& out) const {
  out["signedIn"] = services::BackendSession::Get().signedIn();
  out["uid"] = services::BackendSession::Get().uid();
  out["_userId"] = _userId;
  out["_userName"] = _userName;
  out["_provider"] = _provider;
  out["signInLine"] = SignInDescription();
  out["firstPanel"] = FirstPanel->activeSelf();
  out["secondPanel"] = SecondPanel->activeSelf();
  out["panelsOpen"] = accountCanvas->activeSelf();
  out["gameSceneLoads"] = gameSceneLoads_;
}

void LoginManager::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("Login_Register", this, &LoginManager::Login_Register);
  ops.Add("RegisterEmail", this, &LoginManager::RegisterEmail);
  ops.Add("LoginEmail", this, &LoginManager::LoginEmail);
  ops.Add("AnonymousGuestLogin", this, &LoginManager::AnonymousGuestLogin);
  ops.Add("ThirdPartyLogin", this, &LoginManager::ThirdPartyLogin);
  ops.Add("OpenAccountPanels", this, &LoginManager::OpenAccountPanels);
  ops.Add("CloseAccountPanels", this, &LoginManager::CloseAccountPanels);
  ops.Add("SignOut", this, &LoginManager::SignOut);
}

// The methods above use these pointers without null tests, so each has to be wired up. `auth` is
// not listed because it is fetched at run time.
void LoginManager::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("emailField", emailField);
  refs.Require("passField", passField);
  refs.Require("loginAnimator", loginAnimator);
  refs.Require("FirstPanel", FirstPanel);
  refs.Require("SecondPanel", SecondPanel);
  refs.Require("accountCanvas", accountCanvas);
  refs.Require("statusLabel", statusLabel);
}

}  // namespace tintrix
