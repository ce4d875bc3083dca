// The settings canvas: volumes, switches, language, links, credits, about and the account.
#include "accounts/login_manager.h"
#include "art/names.h"
#include "data/static_strings.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "presentation/floating_message.h"
#include "scenes/canvas_parts.h"
#include "scenes/game_scene.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "shell/access_options.h"
#include "shell/access_switch.h"
#include "shell/audio_manager.h"
#include "shell/panel_popup.h"
#include "shell/settings.h"

namespace scenes {

using namespace engine;
using namespace tintrix;

namespace {
constexpr Vec2 kBox{980, 1720};
constexpr float kRowX = -360;
constexpr float kRowGap = 112;

float RowY(int i) {
  return 560 - kRowGap * static_cast<float>(i);
}

Image& RowIcon(World& w, GameObject* box, const std::string& name, const char* sprite, int row) {
  return ui::Picture(w, box, name, {kRowX, RowY(row)}, {84, 84}, sprite);
}

Text& RowCaption(World& w, GameObject* box, const std::string& caption, int row) {
  return ui::Label(w, box, caption + "Caption", caption, {kRowX + 250, RowY(row)}, {360, 90},
                   style::kFontBody, style::kText, TextAnchor::MiddleLeft);
}

constexpr int kLanguageRow = 6;
constexpr float kLinkGap = 122;

// A switch row bound to an accessibility preference.
void AccessRow(World& w, GameObject* box, const std::string& name, const std::string& caption,
               const char* icon, const char* key, int row, const Settings& settings) {
  RowIcon(w, box, name + "Icon", icon, row);
  ui::Label(w, box, name + "Caption", caption, {kRowX + 250, RowY(row)}, {360, 90},
            style::kFontBody, style::kText, TextAnchor::MiddleLeft);
  ui::SwitchParts parts = ui::Switch(w, box, name + "Switch", {300, RowY(row)}, false);
  AccessSwitch& s = parts.toggle->gameObject().AddComponent<AccessSwitch>();
  s.key = key;
  s.toggle = parts.toggle;
  s.knob = parts.knob;
  s.track = parts.track;
  s.statusColor = settings.statusColor;
}

// A small action button in the grid of links at the bottom of the box.
void LinkButton(World& w, GameObject* box, const std::string& name, const std::string& caption,
                const char* icon, Vec2 pos, std::function<void()> onClick) {
  ui::ButtonStyle s = ui::SecondaryButton();
  s.fontSize = 36;
  Button& b = ui::TextButton(w, box, name, caption, pos, {290, 120}, s, std::move(onClick));
  GameObject& o = b.gameObject();
  Text& label = *o.Find("Label")->GetComponent<Text>();
  label.transform().anchoredPosition = {30, 0};
  label.transform().sizeDelta = {200, 120};
  ui::Picture(w, &o, "Icon", {-100, 0}, {56, 56}, icon);
}

void BuildCredits(World& w, GameObject& canvas, Settings& settings) {
  GameObject* box = nullptr;
  PanelPopUp* pop = nullptr;
  GameObject& layer = PopUpLayer(w, &canvas, "Credits", {880, 1100}, &box, &pop);
  ui::Label(w, box, "Title", "Credits", {0, 430}, {760, 110}, style::kFontHeading, style::kText,
            TextAnchor::MiddleCenter, true);
  ui::Label(w, box, "Body",
            "Design, code, art and sound\nThe Tintrix Effect team\n\nColours after the "
            "Okabe-Ito palette\nText in DejaVu Sans\n\nThank you for playing!",
            {0, 40}, {760, 620}, style::kFontBody, style::kTextMuted);
  ui::TextButton(w, box, "CloseButton", "Close", {0, -420}, {420, 130}, ui::SecondaryButton(),
                 [&settings] { settings.OpenCredits(false); });
  settings.Credits = &layer;
  settings.CreditsPanel = pop;
  layer.SetActive(false);
}

void BuildAbout(World& w, GameObject& canvas, Settings& settings) {
  GameObject* box = nullptr;
  PanelPopUp* pop = nullptr;
  GameObject& layer = PopUpLayer(w, &canvas, "About", {880, 1000}, &box, &pop);
  ui::Label(w, box, "Title", "Tintrix Effect", {0, 380}, {760, 110}, style::kFontHeading,
            style::kText, TextAnchor::MiddleCenter, true);
  settings.gameVersion =
      &ui::Label(w, box, "Version", "", {0, 270}, {760, 80}, style::kFontBody, style::kAccentWarm);
  ui::Label(w, box, "Body",
            "A colour word appears in some ink. Tap the colour it names when the instruction says "
            "Meaning, or the ink it is drawn in when it says Color. Reading gets in the way: "
            "that is the whole game.",
            {0, 0}, {760, 420}, style::kFontBody, style::kTextMuted);
  ui::TextButton(w, box, "CloseButton", "Close", {0, -380}, {420, 130}, ui::SecondaryButton(),
                 [&settings] { settings.OpenAboutGame(false); });
  settings.AboutGame = &layer;
  settings.AboutGamePanelPopup = pop;
  layer.SetActive(false);
}
}  // namespace

SettingsCanvas BuildSettingsCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject* box = nullptr;
  PanelPopUp* pop = nullptr;
  GameObject& canvas = PopUpCanvas(w, "SettingsCanvas", "Settings", kBox, &box, &pop);
  // Settings apply the stored choices when the scene starts, so they live on an active object.
  Settings& settings = w.CreateObject("Settings").AddComponent<Settings>();
  settings.settings = pop;
  settings.statusColor = {style::kSuccess, style::kTrack};

  settings.musicImage = &RowIcon(w, box, "MusicIcon", art::kMusicOn, 0);
  settings.MusicIcons = {ui::Sprite(art::kMusicOn), ui::Sprite(art::kMusicOff)};
  settings.musicSlider = &ui::MakeSlider(w, box, "MusicSlider", {80, RowY(0)}, {640, 30}, 0, 1,
                                         false, 0.6f, style::kAccent);
  settings.soundImage = &RowIcon(w, box, "SoundIcon", art::kSoundOn, 1);
  settings.SoundIcons = {ui::Sprite(art::kSoundOn), ui::Sprite(art::kSoundOff)};
  settings.soundSlider = &ui::MakeSlider(w, box, "SoundSlider", {80, RowY(1)}, {640, 30}, 0, 1,
                                         false, 1, style::kAccent);
  ui::ShowsVolume(*settings.musicSlider, true, settings.musicImage, settings.MusicIcons);
  ui::ShowsVolume(*settings.soundSlider, false, settings.soundImage, settings.SoundIcons);

  settings.vibrationIcon = &RowIcon(w, box, "VibrationIcon", art::kVibrationOn, 2);
  settings.vibrationIconSprites = {ui::Sprite(art::kVibrationOn), ui::Sprite(art::kVibrationOff)};
  RowCaption(w, box, "Vibration", 2);
  ui::SwitchParts vibration = ui::Switch(w, box, "VibrationSwitch", {300, RowY(2)}, true);
  settings.vibrationToggle = vibration.toggle;
  settings.vibrationBckImage = vibration.track;
  settings.vibrationImage = vibration.knob;

  settings.toggleIcon = &RowIcon(w, box, "NotificationIcon", art::kNotificationOn, 3);
  settings.toggleIconSprites = {ui::Sprite(art::kNotificationOn),
                                ui::Sprite(art::kNotificationOff)};
  RowCaption(w, box, "Notifications", 3);
  ui::SwitchParts notify = ui::Switch(w, box, "NotificationSwitch", {300, RowY(3)}, true);
  settings.notificationToggle = notify.toggle;
  settings.toggleBckImage = notify.track;
  settings.handleImage = notify.knob;
  notify.toggle->onValueChanged.AddPersistentListener(
      [&settings](bool v) { settings.UpdateNotification(v); });

  AccessRow(w, box, "Symbols", "Symbols", art::kSymbols[4], AccessOptions::kSymbolsKey, 4,
            settings);
  AccessRow(w, box, "ReduceMotion", "Reduce motion", art::kSparkle, AccessOptions::kReduceMotionKey,
            5, settings);

  RowIcon(w, box, "LanguageIcon", art::kLanguage, kLanguageRow);
  RowCaption(w, box, "Language", kLanguageRow);
  Button& language =
      ui::TextButton(w, box, "LanguageButton", "English", {250, RowY(kLanguageRow)}, {300, 100},
                     ui::SecondaryButton(), [&settings] { settings.NextLanguage(); });
  settings.languageLabel = language.gameObject().Find("Label")->GetComponent<Text>();
  settings.languageLabel->SetFontSize(40);

  ShareGame& share = w.CreateObject("ShareGame", box).AddComponent<ShareGame>();
  const float gridTop = RowY(kLanguageRow + 1) - 30;
  LinkButton(w, box, "LeaderboardButton", "Boards", art::kLeaderboard, {-310, gridTop},
             [&settings] { settings.OpenLeaderboardPanel(true); });
  LinkButton(w, box, "CreditsButton", "Credits", art::kCredits, {0, gridTop},
             [&settings] { settings.OpenCredits(true); });
  LinkButton(w, box, "AboutButton", "About", art::kInfo, {310, gridTop},
             [&settings] { settings.OpenAboutGame(true); });
  LinkButton(w, box, "RateButton", "Rate", art::kStar, {-310, gridTop - kLinkGap},
             [&settings] { settings.RateUs(); });
  LinkButton(w, box, "PrivacyButton", "Privacy", art::kPrivacy, {0, gridTop - kLinkGap},
             [&settings] { settings.OpenPrivacyPolicy(); });
  LinkButton(w, box, "MoreGamesButton", "More", art::kMoreGames, {310, gridTop - kLinkGap},
             [&settings] { settings.MoreGames(); });
  LinkButton(w, box, "ShareButton", "Share", art::kShare, {-310, gridTop - 2 * kLinkGap},
             [&share] { share.Share(); });
  LinkButton(w, box, "SignOutButton", "Sign out", art::kSignOut, {0, gridTop - 2 * kLinkGap},
             [&settings] { settings.SignOutUser(); });
  LinkButton(w, box, "DeleteButton", "Delete", art::kDelete, {310, gridTop - 2 * kLinkGap},
             [&settings] { settings.DeleteUserAcount(); });
  ui::ButtonStyle exportStyle = ui::SecondaryButton();
  exportStyle.fontSize = 36;
  ui::TextButton(w, box, "ExportButton", "Export my data", {155, gridTop - 3 * kLinkGap},
                 {440, 120}, exportStyle, [&settings] { settings.ExportMyData(); });
  LinkButton(w, box, "AccountButton", "Account", art::kAccount, {-235, gridTop - 3 * kLinkGap}, [] {
    if (LoginManager::Instance != nullptr) LoginManager::Instance->OpenAccountPanels();
  });
  ui::TextButton(w, box, "CloseButton", "Close", {0, -785}, {480, 130}, ui::SecondaryButton(),
                 [&settings] { settings.CloseSettingsMenu(); });

  // The share confirmation floats over the box.
  GameObject& toastHolder = ui::Node(w, box, "ShareConfirmation", {0, -560}, {900, 100});
  GameObject& toast = ui::Node(w, &toastHolder, "Message", {0, 0}, {900, 100});
  auto& group = toast.AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  ui::Panel(w, &toast, "Back", {0, 0}, {880, 100}, style::kBackground, 50).raycastTarget = false;
  Text& toastText =
      ui::Label(w, &toast, "Text", "", {0, 0}, {860, 100}, style::kFontSmall, style::kText);
  toast.transform().localScale = {0.6f, 0.6f, 1};
  toast.SetActive(false);
  FloatingMessage& floater = toastHolder.AddComponent<FloatingMessage>();
  floater.FloatTransform = &toast;
  floater.messageTextUI = &toastText;
  floater.canvasGroup = &group;
  floater.originalSize = {0.6f, 0.6f, 1};
  share.confirmation = &floater;

  BuildCredits(w, canvas, settings);
  BuildAbout(w, canvas, settings);
  return {canvas, settings};
}

}  // namespace scenes
