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
// As wide as the entry fields, so both panels share the same left and right edges at -350 and 350.
constexpr Vec2 kWideButton{700, 130};
constexpr Vec2 kField{700, 120};
constexpr float kTitleY = 520;
constexpr float kStatusY = 420;
constexpr Vec2 kTitle{800, 110};
constexpr Vec2 kStatus{800, 80};
// 700 high around the centre reaches from -350 to 350, which stays clear of the status line above
// (lowest point 380) and the close button below (highest point -455).
constexpr Vec2 kPanel{kBox.x, 700};  // either panel, in the middle of the box
constexpr Vec2 kClosePos{0, -520};
constexpr Vec2 kCloseButton{480, 130};
// The provider choice: a column of wide buttons.
constexpr float kProvidersTop = 220;
// Larger than the button height of 130, which leaves 30 between neighbours.
constexpr float kProviderGap = 160;
// The e-mail entry: two fields, register and sign in side by side, back under them.
constexpr float kEmailY = 250;
constexpr float kPasswordY = 100;
constexpr int kEmailLimit = 254;  // the longest address mail allows
constexpr int kPasswordLimit = 128;
constexpr float kEntryButtonsY = -60;
// With a width of 340 the left button covers -350 to -10 and the right one 10 to 350: a gap of 20,
// and outer edges in line with the 700 wide fields.
constexpr float kEntryButtonX = 180;  // either side of the centre
constexpr Vec2 kEntryButton{340, 130};
constexpr float kBackY = -240;

// Row 0 is the top one and y falls with the index: 220, 60, -100 and -260 for the four buttons.
// The last one ends at -325, just inside the panel's lower edge at -350, so a fifth row would need
// a taller panel or a smaller gap.
float ProviderY(int i) {
  return kProvidersTop - kProviderGap * static_cast<float>(i);
}

// The games sign-in of phones has no desktop counterpart, so only the interactive and the silent
// Google sign-in are offered.
void BuildFirstPanel(World& w, GameObject& panel, LoginManager& login, GoogleManager& google) {
  ui::TextButton(w, &panel, "GoogleButton",
                 {.caption = "Continue with Google",
                  .pos = {0, ProviderY(0)},
                  .size = kWideButton,
                  .style = ui::PrimaryButton()},
                 [&google] { google.OnSignIn(); });
  ui::TextButton(w, &panel, "GoogleSilentButton",
                 {.caption = "Quick Google sign-in", .pos = {0, ProviderY(1)}, .size = kWideButton},
                 [&google] { google.OnSignInSilently(); });
  // The true here is the counterpart of the false passed by the back button of the second panel.
  ui::TextButton(w, &panel, "EmailButton",
                 {.caption = "Use e-mail",
                  .pos = {0, ProviderY(2)},
                  .size = kWideButton,
                  .style = ui::PrimaryButton()},
                 [&login] { login.Login_Register(true); });
  ui::TextButton(w, &panel, "SignOutButton",
                 {.caption = "Sign out", .pos = {0, ProviderY(3)}, .size = kWideButton},
                 [&login] { login.SignOut(); });
}

// Besides laying out the panel, this stores both input fields in the login component. The register
// and sign-in handlers pass no text along, so those two pointers are the link between what was
// typed and the component.
void BuildSecondPanel(World& w, GameObject& panel, LoginManager& login) {
  login.emailField =
      &ui::TextField(w, &panel, "EmailField", {0, kEmailY}, kField, "E-mail", kEmailLimit);
  login.passField = &ui::TextField(w, &panel, "PasswordField", {0, kPasswordY}, kField, "Password",
                                   kPasswordLimit);
  // Set on the field after it is built, and on this one only; the e-mail field keeps the default.
  login.passField->password = true;
  ui::TextButton(
      w, &panel, "RegisterButton",
      {.caption = "Register", .pos = {-kEntryButtonX, kEntryButtonsY}, .size = kEntryButton},
      [&login] { login.RegisterEmail(); });
  ui::TextButton(w, &panel, "SignInButton",
                 {.caption = "Sign in",
                  .pos = {kEntryButtonX, kEntryButtonsY},
                  .size = kEntryButton,
                  .style = ui::PrimaryButton()},
                 [&login] { login.LoginEmail(); });
  ui::TextButton(w, &panel, "BackButton",
                 {.caption = "Back", .pos = {0, kBackY}, .size = kWideButton},
                 [&login] { login.Login_Register(false); });
}
}  // namespace

void EnsureLoginPanels(World& world) {
  // An existing login manager keeps the panels it has, so a repeated call builds no second account
  // canvas.
  if (LoginManager::Instance != nullptr) return;
  GameObject& root = ui::CanvasRoot(world, "AccountCanvas", kAccountSorting, true);
  LoginManager& login = root.AddComponent<LoginManager>();
  GoogleManager& google = root.AddComponent<GoogleManager>();
  Animator& animator = root.AddComponent<Animator>();
  // The state names repeat those of the two panel objects made further down.
  animator.AddState("FirstPanel", nullptr);
  animator.AddState("SecondPanel", nullptr);
  login.loginAnimator = &animator;

  // Everything visible hangs under this one object. Hiding it leaves the root active, and with it
  // the login, Google and animator components that the buttons call.
  GameObject& panels = ui::Fill(world, &root, "Panels");
  // Made before the box so that it lies behind it. No size is given because the stretch makes it
  // cover the whole parent.
  ui::Panel(world, &panels, "Dim", {.color = style::kOverlay}).transform().Stretch();
  Image& boxImage = ui::Panel(world, &panels, "Box", {.size = kBox, .radius = style::kRadiusLarge});
  GameObject& box = boxImage.gameObject();
  ui::Label(world, &box, "Title",
            {.text = "Account",
             .pos = {0, kTitleY},
             .size = kTitle,
             .fontSize = style::kFontHeading,
             .bold = true});
  login.statusLabel = &ui::Label(world, &box, "SignedInAs",
                                 {.pos = {0, kStatusY},
                                  .size = kStatus,
                                  .fontSize = style::kFontSmall,
                                  .color = style::kTextMuted});
  // Both panels occupy the same place and would overlap, so just one of them should be active at a
  // time.
  GameObject& first = ui::Node(world, &box, "FirstPanel", {0, 0}, kPanel);
  GameObject& second = ui::Node(world, &box, "SecondPanel", {0, 0}, kPanel);
  BuildFirstPanel(world, first, login, google);
  BuildSecondPanel(world, second, login);
  // A child of the box and not of either panel, so it stays in place when the panels change over.
  ui::TextButton(world, &box, "CloseButton",
                 {.caption = "Close", .pos = kClosePos, .size = kCloseButton},
                 [&login] { login.CloseAccountPanels(); });
  login.FirstPanel = &first;
  login.SecondPanel = &second;
  // The login component gets the inner holder, not the root it sits on, as the object to show and
  // hide.
  login.accountCanvas = &panels;
  // With the second panel off inside a hidden holder, showing the holder for the first time brings
  // up the provider choice.
  second.SetActive(false);
  panels.SetActive(false);
}

}  // namespace scenes
