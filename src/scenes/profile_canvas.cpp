// The profile canvas: avatar, name and the three personal records, and the avatar choice.
#include "accounts/user_profile.h"
#include "art/names.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "history/progress_view.h"
#include "scenes/canvas_parts.h"
#include "scenes/game_scene.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "shell/game_manager.h"
#include "shell/panel_popup.h"

namespace scenes {

using namespace engine;
using namespace tintrix;

namespace {
constexpr Vec2 kBox{960, 1560};
constexpr float kAvatar = 300;
constexpr int kNameFieldLimit = 24;  // the profile itself refuses names over its maximum

Text& RecordRow(World& w, GameObject* box, const std::string& name, const std::string& caption,
                const char* icon, float y) {
  Image& row = ui::Panel(w, box, name, {0, y}, {820, 130}, style::kPanelRaised, style::kRadius);
  GameObject& r = row.gameObject();
  ui::Picture(w, &r, "Icon", {-340, 0}, {84, 84}, icon);
  ui::Label(w, &r, "Caption", caption, {-50, 0}, {460, 100}, style::kFontBody, style::kTextMuted,
            TextAnchor::MiddleLeft);
  // Right-aligned a margin inside the row, small enough for "59m : 59s" beside the caption.
  return ui::Label(w, &r, "Value", "", {225, 0}, {300, 100}, 48, style::kText,
                   TextAnchor::MiddleRight, true);
}

void BuildAvatarChoice(World& w, GameObject& canvas, UserProfile& profile) {
  GameObject* box = nullptr;
  PanelPopUp* pop = nullptr;
  GameObject& layer = PopUpLayer(w, &canvas, "AvatarSelection", {900, 900}, &box, &pop);
  ui::Label(w, box, "Title", "Choose your avatar", {0, 340}, {800, 110}, style::kFontHeading * 0.8f,
            style::kText, TextAnchor::MiddleCenter, true);
  profile.SelectionPP = &ui::Avatar(w, box, "Selection", {0, 60}, 360);
  ui::IconButton(w, box, "LeftArrow", art::kArrowLeft, {-330, 60}, 130, style::kPanelRaised,
                 [&profile] { profile.ChangeProfilePicture(false); });
  ui::IconButton(w, box, "RightArrow", art::kArrowRight, {330, 60}, 130, style::kPanelRaised,
                 [&profile] { profile.ChangeProfilePicture(true); });
  ui::TextButton(w, box, "SelectButton", "Select", {-190, -320}, {340, 130}, ui::PrimaryButton(),
                 [&profile] { profile.SetProfilePicture(); });
  ui::TextButton(w, box, "CancelButton", "Cancel", {190, -320}, {340, 130}, ui::SecondaryButton(),
                 [&profile] { profile.OnDisableAvatarSelectionPanel(); });
  profile.profilePicPanel = &layer;
  profile.AvatarSelectionPopup = pop;
  layer.SetActive(false);
}
// The progress view: three bar charts of the chosen mode's last games.
ProgressView& BuildProgressView(World& w, GameObject& canvas) {
  constexpr Vec2 kProgressBox{960, 1700};
  constexpr float kFirstCaption = 540;
  constexpr float kChartStep = 340;
  constexpr Vec2 kBars{800, 180};
  GameObject* box = nullptr;
  PanelPopUp* pop = nullptr;
  GameObject& layer = PopUpLayer(w, &canvas, "Progress", kProgressBox, &box, &pop);
  ProgressView& view = layer.AddComponent<ProgressView>();
  view.layer = &layer;
  view.popup = pop;
  view.barColor = style::kAccent;
  view.bestColor = style::kAccentWarm;
  view.tabColor = style::kPanelRaised;
  view.selectedTabColor = style::kAccent;
  ui::Label(w, box, "Title", "Progress", {0, 770}, {800, 110}, style::kFontHeading * 0.8f,
            style::kText, TextAnchor::MiddleCenter, true);
  const char* const kModes[] = {"Practice", "Speed", "Survival"};
  for (int m = 0; m < 3; ++m) {
    ui::ButtonStyle s = ui::SecondaryButton();
    s.fontSize = 40;
    Button& tab = ui::TextButton(w, box, std::string(kModes[m]) + "Tab", kModes[m],
                                 {-290 + 290 * static_cast<float>(m), 650}, {270, 100}, s,
                                 [&view, m] { view.ShowMode(m); });
    view.modeTabs[static_cast<std::size_t>(m)] = tab.gameObject().GetComponent<Image>();
  }
  // Each chart: its caption, the bars, and under them the best and the last figure.
  const char* const kCaptions[] = {"Score", "Mean reaction time", "Interference effect"};
  const char* const kNames[] = {"ScoreChart", "ReactionChart", "InterferenceChart"};
  for (int c = 0; c < 3; ++c) {
    const float y = kFirstCaption - kChartStep * static_cast<float>(c);
    ProgressView::Chart& chart = view.charts[static_cast<std::size_t>(c)];
    GameObject& holder = ui::Node(w, box, kNames[c], {0, y}, {840, 60});
    chart.caption = &ui::Label(w, &holder, "Caption", kCaptions[c], {0, 0}, {820, 60},
                               style::kFontSmall, style::kTextMuted, TextAnchor::MiddleLeft);
    Image& area = ui::Panel(w, &holder, "Bars", {0, -145}, {kBars.x + 40, kBars.y + 30},
                            style::kPanelRaised, style::kRadius);
    chart.summary = &ui::Label(w, &holder, "Summary", "", {0, -285}, {820, 40}, style::kFontSmall,
                               style::kText, TextAnchor::MiddleRight);
    chart.caption->wordWrap = chart.summary->wordWrap = false;
    chart.size = kBars;
    if (c == ProgressView::kInterference) {
      chart.zeroLine =
          &ui::Panel(w, &area.gameObject(), "Zero", {0, 0}, {kBars.x, 3}, style::kTextMuted);
    }
    for (int i = 0; i < ProgressView::kGames; ++i) {
      chart.bars.push_back(&ui::Panel(w, &area.gameObject(), "Bar" + std::to_string(i), {0, 0},
                                      {10, 10}, style::kAccent, 4));
      chart.bars.back()->raycastTarget = false;
      chart.bars.back()->gameObject().SetActive(false);
    }
  }
  view.emptyNote = &ui::Label(w, box, "EmptyNote", "No games of this mode yet.", {0, 395},
                              {800, 80}, style::kFontBody, style::kTextMuted);
  ui::TextButton(w, box, "CloseButton", "Close", {0, -740}, {480, 130}, ui::SecondaryButton(),
                 [&view] { view.Close(); });
  layer.SetActive(false);
  return view;
}
}  // namespace

ProfileCanvas BuildProfileCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject* box = nullptr;
  PanelPopUp* pop = nullptr;
  GameObject& canvas = PopUpCanvas(w, "ProfileCanvas", "Profile", kBox, &box, &pop);
  // The profile keeps records for the whole scene, so it lives on an object that stays active.
  UserProfile& profile = w.CreateObject("UserProfile").AddComponent<UserProfile>();
  profile.ProfilePanelPopup = pop;
  for (const char* name : art::kAvatars)
    profile.profilePics.push_back(ui::Sprite(name));

  profile.MainProfilePic = &ui::Avatar(w, box, "Avatar", {0, 430}, kAvatar);
  ui::IconButton(w, box, "EditAvatar", art::kEdit, {120, 320}, 100, style::kAccent,
                 [&profile] { profile.StatusProfilePicPanel(true); });
  profile.UserName =
      &ui::TextField(w, box, "NameField", {-110, 170}, {600, 120}, "Your name", kNameFieldLimit);
  ui::TextButton(w, box, "SaveButton", "Save", {310, 170}, {200, 120}, ui::PrimaryButton(),
                 [&profile] { profile.UpdateProfile(); });
  ui::Label(w, box, "RecordsTitle", "Personal records", {0, 40}, {820, 80}, style::kFontBody,
            style::kTextMuted, TextAnchor::MiddleLeft, true);
  profile.BestStreak = &RecordRow(w, box, "BestStreakRow", "Best streak", art::kStatIcons[4], -80);
  profile.survivalScore =
      &RecordRow(w, box, "SurvivalRow", "Best survival score", art::kStatIcons[1], -230);
  profile.speedScore = &RecordRow(w, box, "SpeedRow", "Best speed time", art::kStatIcons[6], -380);
  profile.signInLine = &ui::Label(w, box, "SignInLine", "", {0, -510}, {820, 80}, style::kFontSmall,
                                  style::kTextMuted);
  ui::TextButton(w, box, "CloseButton", "Close", {200, -640}, {360, 130}, ui::SecondaryButton(),
                 [&profile] { profile.OnDisableProfilePanel(); });
  BuildAvatarChoice(w, canvas, profile);
  ProgressView& progress = BuildProgressView(w, canvas);
  ui::TextButton(w, box, "ProgressButton", "Progress", {-200, -640}, {360, 130},
                 ui::PrimaryButton(), [&progress] { progress.Open(); });
  return {canvas, profile};
}

}  // namespace scenes
