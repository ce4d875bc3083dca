#pragma once

#include <string>

#include "engine/component.h"
#include "engine/task.h"
#include "services/auth_client.h"
#include "services/realtime_database.h"

namespace engine {
class Animator;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace tintrix {

// Signs the player in (automatically as a guest at launch, or by e-mail or an account provider
// from the account panels), makes sure the player's cloud node exists and opens the game scene.
// Lives with its panels on an object that survives scene loads.
class LoginManager : public engine::Component {
  ENGINE_COMPONENT(LoginManager, engine::Component)
 public:
  static inline LoginManager* Instance = nullptr;

  engine::InputField* emailField = nullptr;
  engine::InputField* passField = nullptr;
  engine::Animator* loginAnimator = nullptr;
  engine::GameObject* FirstPanel = nullptr;
  engine::GameObject* SecondPanel = nullptr;
  engine::GameObject* accountCanvas = nullptr;  // the panels' canvas, opened from the settings
  engine::Text* statusLabel = nullptr;          // the sign-in line on the panels
  services::AuthClient* auth = nullptr;

  void Login_Register(bool firstPanel);
  void RegisterEmail();
  void LoginEmail();
  void AnonymousGuestLogin();
  static std::string GenerateRandomUserName();
  void ThirdPartyLogin(const std::string& accessToken, const std::string& providerType);

  // The account panels, from the settings menu.
  void OpenAccountPanels();
  void CloseAccountPanels();
  // Signs this account out of the backend; the player goes on as a new guest.
  void SignOut();
  // How the player is signed in, for the profile: guest, e-mail address or Google name.
  static std::string SignInDescription();

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task<> AnonymousLoginBtn();
  engine::Task<> Register(std::string _email, std::string _password);
  engine::Task<> Login(std::string _email, std::string _password);
  void UpdateUserBaseData(const std::string& id, const std::string& name,
                          const std::string& provider);
  void FirstTimeSaveUserData(const services::DataSnapshot& snapshot);
  void ReadFirstTimeSaveData(bool value);
  void UserDataSaveCompleted(const services::DataSnapshot& snapshot);
  // The common ending of every sign-in. `interactive`: the player asked for it, so the game
  // scene loads again; the automatic guest sign-in loads it only while the loader is showing.
  void FinishSignIn(const services::AuthUser& user, const std::string& provider, bool interactive);

  std::string _userId;
  std::string _userName;
  std::string _provider;
  int avatarForFirstRecord_ = 0;
  bool interactiveEnding_ = false;
  int gameSceneLoads_ = 0;
};

}  // namespace tintrix
