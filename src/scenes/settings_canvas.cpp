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
// Rows of icon, caption and control down the box.
constexpr float kFirstRowY = 560;
constexpr float kRowGap = 112;
constexpr float kRowX = -360;  // the icons' column
constexpr Vec2 kRowIcon{84, 84};
// The caption spans x -290 to 70: it begins 28 past the icon's right edge at -318 and ends before
// the language button, which begins at 100.
constexpr float kCaptionX = kRowX + 250;
constexpr Vec2 kCaption{360, 90};
constexpr float kVolumeX = 80;
// Runs from x -240 to 400, across the captions' column, which is why the volume rows have no
// caption.
constexpr Vec2 kVolumeSlider{640, 30};
constexpr float kSwitchX = 300;
constexpr int kLanguageRow = 6;
constexpr float kLanguageX = 250;
constexpr Vec2 kLanguageButton{300, 100};
constexpr float kLanguageFont = 40;
// The grid of links under the rows: three columns, the last row holding two wider buttons.
constexpr float kGridBelowRows = 30;
constexpr float kLinkColumn = 310;
// Link buttons are 120 high, so this leaves 2 between the rows.
constexpr float kLinkGap = 122;
constexpr Vec2 kLinkButton{290, 120};
constexpr float kLinkFont = 36;
constexpr Vec2 kLinkCaptionPos{30, 0};
constexpr Vec2 kLinkCaption{200, 120};
constexpr Vec2 kLinkIconPos{-100, 0};
constexpr Vec2 kLinkIcon{56, 56};
// Export spans x -65 to 375 and Account, at its own x, -380 to -90, which puts 25 between them.
constexpr float kExportX = 155;
constexpr Vec2 kExportButton{440, 120};
constexpr float kAccountX = -235;
constexpr Vec2 kClosePos{0, -785};
constexpr Vec2 kCloseButton{480, 130};
// The share confirmation over the lower part of the box.
constexpr Vec2 kToastPos{0, -560};
constexpr Vec2 kToast{900, 100};
constexpr Vec2 kToastBack{880, 100};
constexpr Vec2 kToastText{860, 100};
constexpr Vec3 kToastRestScale{0.6f, 0.6f, 1};
// Credits and about: boxes over the settings box.
constexpr Vec2 kBoxTitle{760, 110};
constexpr float kBoxTextWidth = 760;
constexpr Vec2 kBoxCloseButton{420, 130};
// An upper box's size and the places of its title, text and close button.
struct BoxLayout {
  Vec2 box;
  // Heights are measured from the box's centre with up positive, so closeY is negative.
  float titleY;
  float textY;
  float textHeight;
  float closeY;
};
constexpr BoxLayout kCreditsLayout{
    .box = {880, 1100}, .titleY = 430, .textY = 40, .textHeight = 620, .closeY = -420};
constexpr BoxLayout kAboutLayout{
    .box = {880, 1000}, .titleY = 380, .textY = 0, .textHeight = 420, .closeY = -380};
// The line takes y 230 to 310, between the about box's title, which ends at 325, and its text,
// which begins at 210.
constexpr float kVersionY = 270;
constexpr float kVersionHeight = 80;

// Larger numbers lie lower: row 0 is at 560, row 3 at 560 - 336 = 224 and the language row, 6, at
// -112.
float RowY(int i) {
  return kFirstRowY - kRowGap * static_cast<float>(i);
}

// A place in the grid of links, `row` 0 being the first under the rows.
Vec2 LinkPos(float x, int row) {
  // The row after the language row would be at -224, and the grid begins 30 below that: its rows 0
  // to 3 are at -254, -376, -498 and -620. Since the sum starts from kLanguageRow, raising that
  // constant for a new row moves the grid down too.
  return {x, RowY(kLanguageRow + 1) - kGridBelowRows - kLinkGap * static_cast<float>(row)};
}

// Changes its own copy of the secondary style, so other secondary buttons keep their font size.
ui::ButtonStyle LinkStyle() {
  ui::ButtonStyle s = ui::SecondaryButton();
  s.fontSize = kLinkFont;
  return s;
}

Image& RowIcon(World& w, GameObject* box, const std::string& name, const char* sprite, int row) {
  return ui::Picture(w, box, name, {kRowX, RowY(row)}, kRowIcon, sprite);
}

Text& RowCaption(World& w, GameObject* box, const std::string& name, const std::string& caption,
                 int row) {
  return ui::Label(w, box, name,
                   {.text = caption,
                    .pos = {kCaptionX, RowY(row)},
                    .size = kCaption,
                    .align = TextAnchor::MiddleLeft});
}

ui::SwitchParts RowSwitch(World& w, GameObject* box, const std::string& name, int row, bool on) {
  return ui::Switch(w, box, name, {kSwitchX, RowY(row)}, on);
}

// A switch row bound to an accessibility preference.
void AccessRow(World& w, GameObject* box, const std::string& name, const std::string& caption,
               const char* icon, const char* key, int row, const Settings& settings) {
  // The parts' names are built from the row's: "Symbols" gives SymbolsIcon, SymbolsCaption and
  // SymbolsSwitch.
  RowIcon(w, box, name + "Icon", icon, row);
  RowCaption(w, box, name + "Caption", caption, row);
  // Built as off. The stored choice is not read here; AccessSwitch gets the key and the switch's
  // parts for that.
  ui::SwitchParts parts = RowSwitch(w, box, name + "Switch", row, false);
  AccessSwitch& s = parts.toggle->gameObject().AddComponent<AccessSwitch>();
  s.key = key;
  s.toggle = parts.toggle;
  s.knob = parts.knob;
  s.track = parts.track;
  // Taken over at this moment, so settings.statusColor has to be set before the rows are built, as
  // BuildSettingsCanvas does.
  s.statusColor = settings.statusColor;
}

// A small action button in the grid of links: its icon on the left, the caption beside it.
void LinkButton(World& w, GameObject* box, const std::string& name, const std::string& caption,
                const char* icon, Vec2 pos, std::function<void()> onClick) {
  Button& b = ui::TextButton(
      w, box, name, {.caption = caption, .pos = pos, .size = kLinkButton, .style = LinkStyle()},
      std::move(onClick));
  GameObject& o = b.gameObject();
  // Relies on TextButton naming its text child "Label" and giving it a Text, since the result is
  // used without a null test. The label is then moved to span x -70 to 130, just past the icon,
  // which ends at -72.
  Text& label = *o.Find("Label")->GetComponent<Text>();
  label.transform().anchoredPosition = kLinkCaptionPos;
  label.transform().sizeDelta = kLinkCaption;
  ui::Picture(w, &o, "Icon", kLinkIconPos, kLinkIcon, icon);
}

// Music and sound: an icon that shows the volume and a slider that sets it.
void BuildVolumeRows(World& w, GameObject* box, Settings& settings) {
  settings.musicImage = &RowIcon(w, box, "MusicIcon", art::kMusicOn, 0);
  // The on sprite comes first and the off sprite second, here and in the sound, vibration and
  // notification lists.
  settings.MusicIcons = {ui::Sprite(art::kMusicOn), ui::Sprite(art::kMusicOff)};
  // The slider begins at 0.6, equal to the kMusicVolume that EnsureAudioManager gives the music
  // source.
  settings.musicSlider = &ui::MakeSlider(
      w, box, "MusicSlider", {.pos = {kVolumeX, RowY(0)}, .size = kVolumeSlider, .value = 0.6f});
  settings.soundImage = &RowIcon(w, box, "SoundIcon", art::kSoundOn, 1);
  settings.SoundIcons = {ui::Sprite(art::kSoundOn), ui::Sprite(art::kSoundOff)};
  settings.soundSlider = &ui::MakeSlider(
      w, box, "SoundSlider", {.pos = {kVolumeX, RowY(1)}, .size = kVolumeSlider, .value = 1});
  // These calls come last because they dereference the sliders and take the images and icons set
  // above. The flag is true for music and false for sound.
  ui::ShowsVolume(*settings.musicSlider, true, settings.musicImage, settings.MusicIcons);
  ui::ShowsVolume(*settings.soundSlider, false, settings.soundImage, settings.SoundIcons);
}

// Vibration, notifications and the accessibility options: switch rows.
void BuildSwitchRows(World& w, GameObject* box, Settings& settings) {
  // Row numbers are written out here as 2 to 5, between the volume rows at 0 and 1 and
  // kLanguageRow at 6. A row put in between means renumbering those after it.
  settings.vibrationIcon = &RowIcon(w, box, "VibrationIcon", art::kVibrationOn, 2);
  settings.vibrationIconSprites = {ui::Sprite(art::kVibrationOn), ui::Sprite(art::kVibrationOff)};
  RowCaption(w, box, "VibrationCaption", "Vibration", 2);
  ui::SwitchParts vibration = RowSwitch(w, box, "VibrationSwitch", 2, true);
  settings.vibrationToggle = vibration.toggle;
  settings.vibrationBckImage = vibration.track;
  settings.vibrationImage = vibration.knob;

  settings.toggleIcon = &RowIcon(w, box, "NotificationIcon", art::kNotificationOn, 3);
  settings.toggleIconSprites = {ui::Sprite(art::kNotificationOn),
                                ui::Sprite(art::kNotificationOff)};
  RowCaption(w, box, "NotificationsCaption", "Notifications", 3);
  ui::SwitchParts notify = RowSwitch(w, box, "NotificationSwitch", 3, true);
  settings.notificationToggle = notify.toggle;
  settings.toggleBckImage = notify.track;
  settings.handleImage = notify.knob;
  // Attached once Switch has set the first state, so building the row does not itself call
  // UpdateNotification.
  notify.toggle->onValueChanged.AddPersistentListener(
      [&settings](bool v) { settings.UpdateNotification(v); });

  AccessRow(w, box, "Symbols", "Symbols", art::kSymbols[4], AccessOptions::kSymbolsKey, 4,
            settings);
  AccessRow(w, box, "ReduceMotion", "Reduce motion", art::kSparkle, AccessOptions::kReduceMotionKey,
            5, settings);
}

void BuildLanguageRow(World& w, GameObject* box, Settings& settings) {
  RowIcon(w, box, "LanguageIcon", art::kLanguage, kLanguageRow);
  RowCaption(w, box, "LanguageCaption", "Language", kLanguageRow);
  // A tap steps on through NextLanguage instead of opening a list. "English" is just the first
  // caption; Settings is given the label below so that it can change it.
  Button& language = ui::TextButton(
      w, box, "LanguageButton",
      {.caption = "English", .pos = {kLanguageX, RowY(kLanguageRow)}, .size = kLanguageButton},
      [&settings] { settings.NextLanguage(); });
  // Depends on the child's name "Label", as LinkButton does.
  settings.languageLabel = language.gameObject().Find("Label")->GetComponent<Text>();
  settings.languageLabel->SetFontSize(kLanguageFont);
}

// The grid of links: boards, credits, about, rating, privacy, more games, sharing, the account's
// actions, and the export of the player's data.
void BuildLinks(World& w, GameObject* box, Settings& settings, ShareGame& share) {
  // Columns are at x -310, 0 and 310 and the buttons 290 wide, so 20 lies between neighbours.
  // Apart from Account's, the handlers bind to settings or share by reference, so both components
  // must exist before this call and live as long as the buttons.
  LinkButton(w, box, "LeaderboardButton", "Boards", art::kLeaderboard, LinkPos(-kLinkColumn, 0),
             [&settings] { settings.OpenLeaderboardPanel(true); });
  LinkButton(w, box, "CreditsButton", "Credits", art::kCredits, LinkPos(0, 0),
             [&settings] { settings.OpenCredits(true); });
  LinkButton(w, box, "AboutButton", "About", art::kInfo, LinkPos(kLinkColumn, 0),
             [&settings] { settings.OpenAboutGame(true); });
  LinkButton(w, box, "RateButton", "Rate", art::kStar, LinkPos(-kLinkColumn, 1),
             [&settings] { settings.RateUs(); });
  LinkButton(w, box, "PrivacyButton", "Privacy", art::kPrivacy, LinkPos(0, 1),
             [&settings] { settings.OpenPrivacyPolicy(); });
  LinkButton(w, box, "MoreGamesButton", "More", art::kMoreGames, LinkPos(kLinkColumn, 1),
             [&settings] { settings.MoreGames(); });
  LinkButton(w, box, "ShareButton", "Share", art::kShare, LinkPos(-kLinkColumn, 2),
             [&share] { share.Share(); });
  LinkButton(w, box, "SignOutButton", "Sign out", art::kSignOut, LinkPos(0, 2),
             [&settings] { settings.SignOutUser(); });
  LinkButton(w, box, "DeleteButton", "Delete", art::kDelete, LinkPos(kLinkColumn, 2),
             [&settings] { settings.DeleteUserAcount(); });
  // Made with TextButton directly: this wider button has no icon, so its caption need not move
  // aside.
  ui::TextButton(w, box, "ExportButton",
                 {.caption = "Export my data",
                  .pos = LinkPos(kExportX, 3),
                  .size = kExportButton,
                  .style = LinkStyle()},
                 [&settings] { settings.ExportMyData(); });
  // Captures nothing and looks the login manager up at the tap, since it is not made by this
  // canvas. Without one the tap does nothing.
  LinkButton(w, box, "AccountButton", "Account", art::kAccount, LinkPos(kAccountX, 3), [] {
    if (LoginManager::Instance != nullptr) LoginManager::Instance->OpenAccountPanels();
  });
}

// The share confirmation floats over the box.
FloatingMessage& BuildShareConfirmation(World& w, GameObject* box) {
  // Two objects, one inside the other: the component sits on the holder, which stays active, and
  // the message inside is the part that is hidden. On the message itself the component would be
  // switched off along with it.
  GameObject& toastHolder = ui::Node(w, box, "ShareConfirmation", kToastPos, kToast);
  GameObject& toast = ui::Node(w, &toastHolder, "Message", {0, 0}, kToast);
  auto& group = toast.AddComponent<CanvasGroup>();
  // The message takes y -610 to -510, over the last two rows of links, so taps have to pass
  // through it to the buttons there.
  group.blocksRaycasts = false;
  // The radius is half the height, 50, which turns the ends into half circles.
  ui::Panel(w, &toast, "Back",
            {.size = kToastBack, .color = style::kBackground, .radius = kToastBack.y / 2})
      .raycastTarget = false;
  Text& toastText =
      ui::Label(w, &toast, "Text", {.size = kToastText, .fontSize = style::kFontSmall});
  // The object starts at the scale the component is given below as originalSize; the shared
  // constant keeps the two equal.
  toast.transform().localScale = kToastRestScale;
  toast.SetActive(false);
  FloatingMessage& floater = toastHolder.AddComponent<FloatingMessage>();
  floater.FloatTransform = &toast;
  floater.messageTextUI = &toastText;
  floater.canvasGroup = &group;
  floater.originalSize = kToastRestScale;
  return floater;
}

// The Credits link opens this box through OpenCredits(true) and its own button closes it through
// OpenCredits(false), so both directions go through Settings, which gets the layer and its pop-up
// for that.
void BuildCredits(World& w, GameObject& canvas, Settings& settings) {
  const BoxLayout& at = kCreditsLayout;
  const PopUp credits = PopUpLayer(w, &canvas, "Credits", at.box);
  GameObject* box = &credits.box;
  ui::Label(w, box, "Title",
            {.text = "Credits",
             .pos = {0, at.titleY},
             .size = kBoxTitle,
             .fontSize = style::kFontHeading,
             .bold = true});
  ui::Label(w, box, "Body",
            {.text = "Design, code, art and sound\nThe Tintrix Effect team\n\nColours after the "
                     "Okabe-Ito palette\nText in DejaVu Sans\n\nThank you for playing!",
             .pos = {0, at.textY},
             .size = {kBoxTextWidth, at.textHeight},
             .color = style::kTextMuted});
  ui::TextButton(w, box, "CloseButton",
                 {.caption = "Close", .pos = {0, at.closeY}, .size = kBoxCloseButton},
                 [&settings] { settings.OpenCredits(false); });
  // credits holds references, so these are addresses of the scene's objects, not of parts of the
  // local struct.
  settings.Credits = &credits.root;
  settings.CreditsPanel = &credits.pop;
  credits.root.SetActive(false);
}

// Wired like the credits, through OpenAboutGame, with a version line between the title and the
// text.
void BuildAbout(World& w, GameObject& canvas, Settings& settings) {
  const BoxLayout& at = kAboutLayout;
  const PopUp about = PopUpLayer(w, &canvas, "About", at.box);
  GameObject* box = &about.box;
  ui::Label(w, box, "Title",
            {.text = "Tintrix Effect",
             .pos = {0, at.titleY},
             .size = kBoxTitle,
             .fontSize = style::kFontHeading,
             .bold = true});
  // Made without text; Settings holds the label and can put the version in.
  settings.gameVersion = &ui::Label(w, box, "Version",
                                    {.pos = {0, kVersionY},
                                     .size = {kBoxTextWidth, kVersionHeight},
                                     .color = style::kAccentWarm});
  ui::Label(
      w, box, "Body",
      {.text =
           "A colour word appears in some ink. Tap the colour it names when the instruction says "
           "Meaning, or the ink it is drawn in when it says Color. Reading gets in the way: "
           "that is the whole game.",
       .pos = {0, at.textY},
       .size = {kBoxTextWidth, at.textHeight},
       .color = style::kTextMuted});
  ui::TextButton(w, box, "CloseButton",
                 {.caption = "Close", .pos = {0, at.closeY}, .size = kBoxCloseButton},
                 [&settings] { settings.OpenAboutGame(false); });
  settings.AboutGame = &about.root;
  settings.AboutGamePanelPopup = &about.pop;
  about.root.SetActive(false);
}
}  // namespace

// The order of the steps counts: Settings and its colours come before the rows that read them, and
// ShareGame before the links that bind to it. The builders fill the pointers in Settings as they
// go, so leaving one out leaves its pointers unset.
SettingsCanvas BuildSettingsCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  const PopUp canvas = PopUpCanvas(w, "SettingsCanvas", "Settings", kBox);
  GameObject* box = &canvas.box;
  // Settings apply the stored choices when the scene starts, so they live on an active object.
  Settings& settings = w.CreateObject("Settings").AddComponent<Settings>();
  settings.settings = &canvas.pop;
  settings.statusColor = {style::kSuccess, style::kTrack};

  BuildVolumeRows(w, box, settings);
  BuildSwitchRows(w, box, settings);
  BuildLanguageRow(w, box, settings);
  ShareGame& share = w.CreateObject("ShareGame", box).AddComponent<ShareGame>();
  BuildLinks(w, box, settings, share);
  ui::TextButton(w, box, "CloseButton",
                 {.caption = "Close", .pos = kClosePos, .size = kCloseButton},
                 [&settings] { settings.CloseSettingsMenu(); });
  // The Share button was bound to share earlier, which works because its handler runs on a tap,
  // and by then this pointer is set.
  share.confirmation = &BuildShareConfirmation(w, box);

  // Both boxes hang from the canvas, as siblings of the settings box, so they can be shown and
  // hidden without it.
  BuildCredits(w, canvas.root, settings);
  BuildAbout(w, canvas.root, settings);
  return {canvas.root, settings};
}

}  // namespace scenes
