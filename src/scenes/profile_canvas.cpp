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
constexpr Vec2 kAvatarPos{0, 430};
constexpr float kAvatar = 300;
constexpr Vec2 kEditPos{120, 320};  // on the avatar's lower right
constexpr float kEditButton = 100;
constexpr float kNameRowY = 170;
// The field spans x -410 to 190 and the save button 210 to 410, so together they fill the records'
// width of 820 with 20 between them.
constexpr float kNameFieldX = -110;
constexpr Vec2 kNameField{600, 120};
constexpr int kNameFieldLimit = 24;  // the profile itself refuses names over its maximum
constexpr float kSaveX = 310;
constexpr Vec2 kSaveButton{200, 120};
constexpr float kRowWidth = 820;  // of the records, their title and the sign-in line
constexpr Vec2 kRecordsTitlePos{0, 40};
constexpr float kRecordsTitleHeight = 80;
constexpr float kFirstRecordY = -80;
// Rows are 130 high, so 150 leaves 20 between them.
constexpr float kRecordGap = 150;
constexpr Vec2 kSignInLinePos{0, -510};
constexpr float kSignInLineHeight = 80;
constexpr float kButtonsY = -640;
constexpr float kButtonX = 200;  // of the progress and close buttons, either side of the centre
constexpr Vec2 kButton{360, 130};
// A record row: its icon, caption and value.
constexpr float kRecordHeight = 130;
constexpr Vec2 kRecordIconPos{-340, 0};
constexpr Vec2 kRecordIcon{84, 84};
constexpr Vec2 kRecordCaptionPos{-50, 0};
constexpr Vec2 kRecordCaption{460, 100};
// Spans x 75 to 375, while the caption's area runs on to 180. The two share 105 units, which works
// because the caption is aligned left and the value right; a longer caption or a bigger font can
// make them meet.
constexpr Vec2 kRecordValuePos{225, 0};
constexpr Vec2 kRecordValue{300, 100};
constexpr float kRecordValueFont = 48;
// The boxes over the profile box.
constexpr float kSmallTitleFont = style::kFontHeading * 0.8f;
constexpr Vec2 kBoxTitle{800, 110};
constexpr Vec2 kChoiceBox{900, 900};
constexpr float kChoiceTitleY = 340;
constexpr float kChoiceRowY = 60;  // the avatar shown and the arrows either side
constexpr float kChoiceAvatar = 360;
constexpr float kArrowX = 330;
constexpr float kArrowButton = 130;
constexpr Vec2 kChoiceButton{340, 130};
constexpr float kChoiceButtonX = 190;
constexpr float kChoiceButtonsY = -320;

// Rows go down from the first, measured from the box's centre: 0 gives -80, 1 gives -230 and 2
// gives -380.
float RecordY(int i) {
  return kFirstRecordY - kRecordGap * static_cast<float>(i);
}

// Returns only the value's label, still without text. The icon and caption are set here; the
// caller stores the label in the profile, so that the value can be filled in later.
Text& RecordRow(World& w, GameObject* box, const std::string& name, const std::string& caption,
                const char* icon, float y) {
  Image& row = ui::Panel(w, box, name,
                         {.pos = {0, y},
                          .size = {kRowWidth, kRecordHeight},
                          .color = style::kPanelRaised,
                          .radius = style::kRadius});
  GameObject& r = row.gameObject();
  ui::Picture(w, &r, "Icon", kRecordIconPos, kRecordIcon, icon);
  ui::Label(w, &r, "Caption",
            {.text = caption,
             .pos = kRecordCaptionPos,
             .size = kRecordCaption,
             .color = style::kTextMuted,
             .align = TextAnchor::MiddleLeft});
  // Right-aligned a margin inside the row, small enough for "59m : 59s" beside the caption.
  return ui::Label(w, &r, "Value",
                   {.pos = kRecordValuePos,
                    .size = kRecordValue,
                    .fontSize = kRecordValueFont,
                    .align = TextAnchor::MiddleRight,
                    .bold = true});
}

// Fills the profile's fields for the avatar choice and leaves the layer hidden. The layer is a
// child of the canvas, not of the profile's box, so it can be switched on and off without touching
// the box. The buttons hold the profile by reference, so the component has to live as long as they
// do.
void BuildAvatarChoice(World& w, GameObject& canvas, UserProfile& profile) {
  const PopUp choice = PopUpLayer(w, &canvas, "AvatarSelection", kChoiceBox);
  GameObject* box = &choice.box;
  ui::Label(w, box, "Title",
            {.text = "Choose your avatar",
             .pos = {0, kChoiceTitleY},
             .size = kBoxTitle,
             .fontSize = kSmallTitleFont,
             .bold = true});
  profile.SelectionPP = &ui::Avatar(w, box, "Selection", {0, kChoiceRowY}, kChoiceAvatar);
  // The two arrows call the same method and differ in the flag: false for left, true for right.
  ui::IconButton(
      w, box, "LeftArrow",
      {.sprite = art::kArrowLeft, .pos = {-kArrowX, kChoiceRowY}, .diameter = kArrowButton},
      [&profile] { profile.ChangeProfilePicture(false); });
  ui::IconButton(
      w, box, "RightArrow",
      {.sprite = art::kArrowRight, .pos = {kArrowX, kChoiceRowY}, .diameter = kArrowButton},
      [&profile] { profile.ChangeProfilePicture(true); });
  ui::TextButton(w, box, "SelectButton",
                 {.caption = "Select",
                  .pos = {-kChoiceButtonX, kChoiceButtonsY},
                  .size = kChoiceButton,
                  .style = ui::PrimaryButton()},
                 [&profile] { profile.SetProfilePicture(); });
  ui::TextButton(
      w, box, "CancelButton",
      {.caption = "Cancel", .pos = {kChoiceButtonX, kChoiceButtonsY}, .size = kChoiceButton},
      [&profile] { profile.OnDisableAvatarSelectionPanel(); });
  // PopUp's members are references, so these are the addresses of the scene's own objects and stay
  // good after the local choice is gone.
  profile.profilePicPanel = &choice.root;
  profile.AvatarSelectionPopup = &choice.pop;
  choice.root.SetActive(false);
}
// The progress view: tabs for the modes, then three bar charts of the chosen mode's last games.
constexpr Vec2 kProgressBox{960, 1700};
constexpr float kProgressTitleY = 770;
constexpr float kTabsY = 650;
// Tabs are 270 wide, so a step of 290 leaves 20 between them.
constexpr float kTabStep = 290;
constexpr Vec2 kTab{270, 100};
constexpr float kTabFont = 40;
// The centre of the first chart's bars: its caption is at 540 and the bars 145 lower, 540 - 145 =
// 395.
constexpr Vec2 kEmptyNotePos{0, 395};
constexpr Vec2 kEmptyNote{800, 80};
constexpr float kFirstCaption = 540;
// A chart reaches from 30 above its caption's centre to 305 below it (285 + 40 / 2), so a step of
// 340 leaves 5 before the next caption's area.
constexpr float kChartStep = 340;
constexpr Vec2 kChartCaptionArea{840, 60};
constexpr Vec2 kChartCaption{820, 60};
constexpr Vec2 kBarsPos{0, -145};
constexpr Vec2 kBars{800, 180};
constexpr Vec2 kBarsPadding{40, 30};
constexpr float kZeroLine = 3;
constexpr float kBarRadius = 4;
constexpr Vec2 kSummaryPos{0, -285};
constexpr Vec2 kSummary{820, 40};
constexpr Vec2 kProgressClosePos{0, -740};
constexpr Vec2 kProgressClose{480, 130};

// Makes one set of tabs, charts and bars and hands pointers to them to the view, so the same
// objects can serve whichever mode is chosen. The component sits on the very layer that is hidden
// at the end; the buttons reach it by direct calls on a reference, which need no active layer.
ProgressView& BuildProgressView(World& w, GameObject& canvas) {
  const PopUp progress = PopUpLayer(w, &canvas, "Progress", kProgressBox);
  GameObject& layer = progress.root;
  GameObject* box = &progress.box;
  ProgressView& view = layer.AddComponent<ProgressView>();
  view.layer = &layer;
  view.popup = &progress.pop;
  view.barColor = style::kAccent;
  view.bestColor = style::kAccentWarm;
  view.tabColor = style::kPanelRaised;
  view.selectedTabColor = style::kAccent;
  ui::Label(w, box, "Title",
            {.text = "Progress",
             .pos = {0, kProgressTitleY},
             .size = kBoxTitle,
             .fontSize = kSmallTitleFont,
             .bold = true});
  const char* const kModes[] = {"Practice", "Speed", "Survival"};
  for (int m = 0; m < 3; ++m) {
    ui::ButtonStyle s = ui::SecondaryButton();
    s.fontSize = kTabFont;
    // Centres at x -290, 0 and 290 for m = 0, 1 and 2. m is captured by value because the loop's
    // variable is gone by the time a tab is tapped; view refers to the component and stays valid.
    Button& tab = ui::TextButton(w, box, std::string(kModes[m]) + "Tab",
                                 {.caption = kModes[m],
                                  .pos = {-kTabStep + kTabStep * static_cast<float>(m), kTabsY},
                                  .size = kTab,
                                  .style = s},
                                 [&view, m] { view.ShowMode(m); });
    // modeTabs[m] is the tab that calls ShowMode(m), so the index and the mode's number have to
    // stay equal.
    view.modeTabs[static_cast<std::size_t>(m)] = tab.gameObject().GetComponent<Image>();
  }
  // Each chart: its caption, the bars, and under them the best and the last figure.
  const char* const kCaptions[] = {"Score", "Mean reaction time", "Interference effect"};
  const char* const kNames[] = {"ScoreChart", "ReactionChart", "InterferenceChart"};
  for (int c = 0; c < 3; ++c) {
    // Gives y 540, 200 and -140. The holder sits at the caption's centre, and the chart's other
    // parts are placed from there.
    const float y = kFirstCaption - kChartStep * static_cast<float>(c);
    ProgressView::Chart& chart = view.charts[static_cast<std::size_t>(c)];
    GameObject& holder = ui::Node(w, box, kNames[c], {0, y}, kChartCaptionArea);
    chart.caption = &ui::Label(w, &holder, "Caption",
                               {.text = kCaptions[c],
                                .size = kChartCaption,
                                .fontSize = style::kFontSmall,
                                .color = style::kTextMuted,
                                .align = TextAnchor::MiddleLeft});
    // The panel is 840 by 210: the 800 by 180 meant for the bars, plus 20 at each side and 15
    // above and below.
    Image& area = ui::Panel(w, &holder, "Bars",
                            {.pos = kBarsPos,
                             .size = kBars + kBarsPadding,
                             .color = style::kPanelRaised,
                             .radius = style::kRadius});
    chart.summary = &ui::Label(w, &holder, "Summary",
                               {.pos = kSummaryPos,
                                .size = kSummary,
                                .fontSize = style::kFontSmall,
                                .align = TextAnchor::MiddleRight});
    // Each area has room for one line: a second would run into the bars or into the next chart's
    // caption.
    chart.caption->wordWrap = chart.summary->wordWrap = false;
    // Without the padding, so that bars kept within this size stay clear of the panel's edge.
    chart.size = kBars;
    // Just the interference chart gets a line for zero; for the other two, zeroLine is not set
    // here.
    if (c == ProgressView::kInterference) {
      chart.zeroLine = &ui::Panel(w, &area.gameObject(), "Zero",
                                  {.size = {kBars.x, kZeroLine}, .color = style::kTextMuted});
    }
    // kGames bars are made up front, however many games there are to show.
    for (int i = 0; i < ProgressView::kGames; ++i) {
      // The view sizes and places each bar from the games it shows.
      chart.bars.push_back(
          &ui::Panel(w, &area.gameObject(), "Bar" + std::to_string(i),
                     {.size = {10, 10}, .color = style::kAccent, .radius = kBarRadius}));
      // Keeps the bars out of hit testing.
      chart.bars.back()->raycastTarget = false;
      // Inactive until the view needs it; otherwise a mode without games would show small squares
      // in the middle of the panel.
      chart.bars.back()->gameObject().SetActive(false);
    }
  }
  view.emptyNote = &ui::Label(w, box, "EmptyNote",
                              {.text = "No games of this mode yet.",
                               .pos = kEmptyNotePos,
                               .size = kEmptyNote,
                               .color = style::kTextMuted});
  ui::TextButton(w, box, "CloseButton",
                 {.caption = "Close", .pos = kProgressClosePos, .size = kProgressClose},
                 [&view] { view.Close(); });
  layer.SetActive(false);
  return view;
}
}  // namespace

// The order of the steps counts: the profile exists before the buttons and BuildAvatarChoice bind
// to it, and the progress view before the button that opens it.
ProfileCanvas BuildProfileCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  const PopUp popUp = PopUpCanvas(w, "ProfileCanvas", "Profile", kBox);
  GameObject& canvas = popUp.root;
  GameObject* box = &popUp.box;
  // The profile keeps records for the whole scene, so it lives on an object that stays active.
  UserProfile& profile = w.CreateObject("UserProfile").AddComponent<UserProfile>();
  profile.ProfilePanelPopup = &popUp.pop;
  // profilePics keeps the order of art::kAvatars, so an index means the same avatar in both.
  for (const char* name : art::kAvatars)
    profile.profilePics.push_back(ui::Sprite(name));

  // A separate image from SelectionPP in the avatar choice, so either can change without the
  // other.
  profile.MainProfilePic = &ui::Avatar(w, box, "Avatar", kAvatarPos, kAvatar);
  ui::IconButton(
      w, box, "EditAvatar",
      {.sprite = art::kEdit, .pos = kEditPos, .diameter = kEditButton, .face = style::kAccent},
      [&profile] { profile.StatusProfilePicPanel(true); });
  // No handler is attached to the field here; the Save button is what starts UpdateProfile.
  profile.UserName = &ui::TextField(w, box, "NameField", {kNameFieldX, kNameRowY}, kNameField,
                                    "Your name", kNameFieldLimit);
  ui::TextButton(w, box, "SaveButton",
                 {.caption = "Save",
                  .pos = {kSaveX, kNameRowY},
                  .size = kSaveButton,
                  .style = ui::PrimaryButton()},
                 [&profile] { profile.UpdateProfile(); });
  ui::Label(w, box, "RecordsTitle",
            {.text = "Personal records",
             .pos = kRecordsTitlePos,
             .size = {kRowWidth, kRecordsTitleHeight},
             .color = style::kTextMuted,
             .align = TextAnchor::MiddleLeft,
             .bold = true});
  // The argument of RecordY sets a row's place in the box, whatever the order of these calls.
  profile.BestStreak =
      &RecordRow(w, box, "BestStreakRow", "Best streak", art::kStatIcons[4], RecordY(0));
  profile.survivalScore =
      &RecordRow(w, box, "SurvivalRow", "Best survival score", art::kStatIcons[1], RecordY(1));
  profile.speedScore =
      &RecordRow(w, box, "SpeedRow", "Best speed time", art::kStatIcons[6], RecordY(2));
  // Starts without text; the profile holds the label and can fill it.
  profile.signInLine = &ui::Label(w, box, "SignInLine",
                                  {.pos = kSignInLinePos,
                                   .size = {kRowWidth, kSignInLineHeight},
                                   .fontSize = style::kFontSmall,
                                   .color = style::kTextMuted});
  ui::TextButton(w, box, "CloseButton",
                 {.caption = "Close", .pos = {kButtonX, kButtonsY}, .size = kButton},
                 [&profile] { profile.OnDisableProfilePanel(); });
  BuildAvatarChoice(w, canvas, profile);
  ProgressView& progress = BuildProgressView(w, canvas);
  // Made after the view because its lambda binds to it. Centres at x -200 and 200 with a width of
  // 360 leave 40 between this button and Close.
  ui::TextButton(w, box, "ProgressButton",
                 {.caption = "Progress",
                  .pos = {-kButtonX, kButtonsY},
                  .size = kButton,
                  .style = ui::PrimaryButton()},
                 [&progress] { progress.Open(); });
  return {canvas, profile};
}

}  // namespace scenes
