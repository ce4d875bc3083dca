/*
 * Starts Google sign-in requests and passes the resulting ID token to the login component. Awake
 * builds one configuration object; the sign-in entry points set its flags through Prepare, start
 * their request and leave the outcome to OnAuthenticationFinished. Success starts a coroutine that
 * puts up a loading notice, waits a second and calls ThirdPartyLogin. Awake has to run first,
 * because Prepare writes through the configuration pointer.
 */
#include "accounts/google_manager.h"

#include <nlohmann/json.hpp>

#include "accounts/login_manager.h"
#include "data/notice_panel.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "services/game_settings.h"

namespace tintrix {

namespace {
using services::GoogleSignIn;
using SignInTask = services::ServiceTask<services::GoogleSignInUser>;
}  // namespace

void GoogleManager::Awake() {
  thirdPartyLogin = gameObject().GetComponent<LoginManager>();
  if (webClientId.empty()) webClientId = services::GameSettings::Current().googleWebClientId;
  configuration = std::make_shared<services::GoogleSignInConfiguration>();
  configuration->webClientId = webClientId;
  configuration->requestEmail = true;
  configuration->requestIdToken = true;
}

// The two flags are opposites: false asks for an ID token without games sign-in, true for games
// sign-in without the token. They are set before each sign-in because the same object is reused
// and would otherwise keep the previous choice.
void GoogleManager::Prepare(bool gamesSignIn) {
  GoogleSignIn::SetConfiguration(configuration);
  configuration->useGameSignIn = gamesSignIn;
  configuration->requestIdToken = !gamesSignIn;
}

void GoogleManager::OnSignIn() {
  Prepare(false);
  GoogleSignIn::DefaultInstance().SignIn().ContinueWith(
      [this, alive = alive_](const SignInTask& t) {
        // The flag is captured as its own shared pointer, so it can still be read after the
        // component is destroyed; OnDestroy has set it to false by then and `this` is not touched.
        if (*alive) OnAuthenticationFinished(t);
      });
}

void GoogleManager::OnSignInSilently() {
  Prepare(false);
  GoogleSignIn::DefaultInstance().SignInSilently().ContinueWith(
      [this, alive = alive_](const SignInTask& t) {
        if (*alive) OnAuthenticationFinished(t);
      });
}

void GoogleManager::OnGamesSignIn() {
  Prepare(true);
  GoogleSignIn::DefaultInstance().SignIn().ContinueWith(
      [this, alive = alive_](const SignInTask& t) {
        if (*alive) OnAuthenticationFinished(t);
      });
}

void GoogleManager::OnSignOut() {
  GoogleSignIn::DefaultInstance().SignOut();
}

void GoogleManager::OnDisconnect() {
  GoogleSignIn::DefaultInstance().Disconnect();
}

// Fault and cancellation are ruled out before Result is read. Cancellation ends quietly, with
// neither a log entry nor a notice.
void GoogleManager::OnAuthenticationFinished(const SignInTask& task) {
  if (task.IsFaulted()) {
    if (!task.InnerErrors().empty()) {
      const services::ServiceError& error = task.InnerErrors().front();
      engine::Debug::Log("Got Error: " + error.name + " " + error.message);
    } else {
      engine::Debug::Log("Got Unexpected Exception?!?" + task.Error());
    }
    return;
  }
  if (task.IsCanceled()) return;
  engine::Debug::Log("Received Google Token");
  StartTask(ThirPartyFirebaseLogin(task.Result().idToken));
}

// The token is taken by value because the coroutine runs on after the task it came from has gone
// out of scope.
engine::Task<> GoogleManager::ThirPartyFirebaseLogin(std::string idToken) {
  if (NoticePanel::Instance != nullptr)
    NoticePanel::Instance->UpdatePanel(true, false, "Loading...Please Wait!");
  co_await engine::WaitForSeconds(1);
  if (thirdPartyLogin != nullptr) thirdPartyLogin->ThirdPartyLogin(idToken, "Google");
}

void GoogleManager::Inspect(nlohmann::ordered_json& out) const {
  // The flags read false until Awake has built the configuration.
  out["webClientId"] = webClientId;
  out["requestEmail"] = configuration && configuration->requestEmail;
  out["requestIdToken"] = configuration && configuration->requestIdToken;
  out["useGameSignIn"] = configuration && configuration->useGameSignIn;
}

void GoogleManager::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("OnSignIn", this, &GoogleManager::OnSignIn);
  ops.Add("OnSignInSilently", this, &GoogleManager::OnSignInSilently);
  ops.Add("OnGamesSignIn", this, &GoogleManager::OnGamesSignIn);
  ops.Add("OnSignOut", this, &GoogleManager::OnSignOut);
  ops.Add("OnDisconnect", this, &GoogleManager::OnDisconnect);
}

}  // namespace tintrix
