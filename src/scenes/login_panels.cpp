// The account canvas: the login component and its two panels (provider choice, e-mail entry).
#include "accounts/google_manager.h"
#include "accounts/login_manager.h"
#include "engine/game_object.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/world.h"
#include "scenes/persistent_objects.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"

namespace scenes {

using namespace engine;
using tintrix::GoogleManager;
using tintrix::LoginManager;

namespace {
constexpr int kAccountSorting = 90;  // above every canvas of the game scene, below the notice
constexpr Vec2 kBox{900, 1240};
constexpr Vec2 kWideButton{700, 130};
constexpr Vec2 kField{700, 120};

// The games sign-in of phones has no desktop counterpart, so only the interactive and the silent
// Google sign-in are offered.
void BuildFirstPanel(World& w, GameObject& panel, LoginManager& login, GoogleManager& google) {
  ui::TextButton(w, &panel, "GoogleButton", "Continue with Google", {0, 220}, kWideButton,
                 ui::PrimaryButton(), [&google] { google.OnSignIn(); });
  ui::TextButton(w, &panel, "GoogleSilentButton", "Quick Google sign-in", {0, 60}, kWideButton,
                 ui::SecondaryButton(), [&google] { google.OnSignInSilently(); });
  ui::TextButton(w, &panel, "EmailButton", "Use e-mail", {0, -100}, kWideButton,
                 ui::PrimaryButton(), [&login] { login.Login_Register(true); });
  ui::TextButton(w, &panel, "SignOutButton", "Sign out", {0, -260}, kWideButton,
                 ui::SecondaryButton(), [&login] { login.SignOut(); });
}

void BuildSecondPanel(World& w, GameObject& panel, LoginManager& login) {
  login.emailField = &ui::TextField(w, &panel, "EmailField", {0, 250}, kField, "E-mail", 254);
  login.passField = &ui::TextField(w, &panel, "PasswordField", {0, 100}, kField, "Password", 128);
  login.passField->password = true;
  ui::TextButton(w, &panel, "RegisterButton", "Register", {-180, -60}, {340, 130},
                 ui::SecondaryButton(), [&login] { login.RegisterEmail(); });
  ui::TextButton(w, &panel, "SignInButton", "Sign in", {180, -60}, {340, 130}, ui::PrimaryButton(),
                 [&login] { login.LoginEmail(); });
  ui::TextButton(w, &panel, "BackButton", "Back", {0, -240}, kWideButton, ui::SecondaryButton(),
                 [&login] { login.Login_Register(false); });
}
}  // namespace

void EnsureLoginPanels(World& world) {
  if (LoginManager::Instance != nullptr) return;
  GameObject& root = ui::CanvasRoot(world, "AccountCanvas", kAccountSorting, true);
  LoginManager& login = root.AddComponent<LoginManager>();
  GoogleManager& google = root.AddComponent<GoogleManager>();
  Animator& animator = root.AddComponent<Animator>();
  animator.AddState("FirstPanel", nullptr);
  animator.AddState("SecondPanel", nullptr);
  login.loginAnimator = &animator;

  GameObject& panels = ui::Fill(world, &root, "Panels");
  ui::Panel(world, &panels, "Dim", {0, 0}, {0, 0}, style::kOverlay).transform().Stretch();
  Image& boxImage =
      ui::Panel(world, &panels, "Box", {0, 0}, kBox, style::kPanel, style::kRadiusLarge);
  GameObject& box = boxImage.gameObject();
  ui::Label(world, &box, "Title", "Account", {0, 520}, {800, 110}, style::kFontHeading,
            style::kText, TextAnchor::MiddleCenter, true);
  login.statusLabel = &ui::Label(world, &box, "SignedInAs", "", {0, 420}, {800, 80},
                                 style::kFontSmall, style::kTextMuted);
  GameObject& first = ui::Node(world, &box, "FirstPanel", {0, 0}, {kBox.x, 700});
  GameObject& second = ui::Node(world, &box, "SecondPanel", {0, 0}, {kBox.x, 700});
  BuildFirstPanel(world, first, login, google);
  BuildSecondPanel(world, second, login);
  ui::TextButton(world, &box, "CloseButton", "Close", {0, -520}, {480, 130}, ui::SecondaryButton(),
                 [&login] { login.CloseAccountPanels(); });
  login.FirstPanel = &first;
  login.SecondPanel = &second;
  login.accountCanvas = &panels;
  second.SetActive(false);
  panels.SetActive(false);
}

}  // namespace scenes
