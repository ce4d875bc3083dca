#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/task.h"
#include "services/google_sign_in.h"

namespace tintrix {

class LoginManager;

// The bridge between the Google sign-in package and the login component: it offers the sign-in
// kinds to the account panel and hands a signed-in Google account's ID token to
// LoginManager.ThirdPartyLogin. Sits on the login component's object.
class GoogleManager : public engine::Component {
  ENGINE_COMPONENT(GoogleManager, engine::Component)
 public:
  std::string webClientId;  // from the `google_web_client_id` setting
  std::shared_ptr<services::GoogleSignInConfiguration> configuration;
  LoginManager* thirdPartyLogin = nullptr;

  void OnSignIn();
  void OnSignInSilently();
  void OnGamesSignIn();
  void OnSignOut();
  void OnDisconnect();
  // The continuation of every sign-in.
  void OnAuthenticationFinished(const services::ServiceTask<services::GoogleSignInUser>& task);

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void OnDestroy() override { *alive_ = false; }

 private:
  void Prepare(bool gamesSignIn);
  engine::Task<> ThirPartyFirebaseLogin(std::string idToken);

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tintrix
