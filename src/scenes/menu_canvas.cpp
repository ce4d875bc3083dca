// The menu canvas: the scrolling background, the title, the three mode buttons and the entries to
// the other canvases; and the mode settings panel that slides over it.
#include "art/names.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mode_settings.h"
#include "leaderboards/leaderboard_manager.h"
#include "presentation/menu_effects.h"
#include "presentation/player_name_label.h"
#include "presentation/text_animate.h"
#include "presentation/title_effect.h"
#include "presentation/ui_scaler.h"
#include "scenes/canvas_parts.h"
#include "scenes/game_scene.h"
#include "scenes/palette.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "shell/audio_manager.h"
#include "shell/camera_move.h"
#include "shell/game_manager.h"
#include "shell/panel_manager.h"
#include "shell/panel_slide.h"

namespace scenes {

using namespace engine;
using namespace tintrix;

namespace {
constexpr int kMenuSorting = 0;
// The background pattern's tiles, by whole periods around the centre, and its glow.
constexpr int kTileRowFirst = -4;
// From -4 to 3 makes eight rows. Each tile is shifted up by half a period, so the centres run from
// -3.5 to 3.5 periods and the rows cover -4 to 4, evenly around the middle.
constexpr int kTileRowLast = 3;
// 2 gives five columns, -2 to 2, the middle one centred. Together they cover 2.5 periods to each
// side.
constexpr int kTileColumns = 2;  // either side of the centre
constexpr Color kGlow{0.34f, 0.7f, 0.91f, 0.04f};
constexpr float kScrollSpeed = 8;
// The title: the banner behind "TINTRIX", "EFFECT" under it between a sparkle and a star.
constexpr Vec2 kTitlePos{0, 560};
constexpr Vec2 kTitleArea{1000, 360};
constexpr Vec2 kBannerPos{0, 40};
constexpr Vec2 kBanner{900, 282};
constexpr Vec2 kNamePos{0, 52};
constexpr Vec2 kName{800, 180};
constexpr float kNameFont = 132;
constexpr Color kNameRim{1, 1, 1, 0.85f};
constexpr float kNameRimWidth = 5;
constexpr float kNamePopScale = 1.08f;
constexpr float kWaveAmplitude = 16;
constexpr float kSubtitleY = -150;  // with the star and the sparkle either side
constexpr Vec2 kSubtitle{800, 90};
constexpr float kStarX = 300;
constexpr Vec2 kStar{70, 70};
constexpr float kStarBob = 14;
constexpr float kSparkleX = -300;
constexpr Vec2 kSparkle{56, 56};
constexpr float kSparkleScale = 1.6f;
constexpr float kSparkleBlink = 0.9f;
// The player card at the top left.
constexpr Vec2 kCardPos{-200, 850};
constexpr Vec2 kCard{560, 140};
constexpr Vec2 kCardNamePos{70, 0};
constexpr Vec2 kCardName{380, 100};
constexpr Vec2 kCardAvatarPos{-210, 0};
// Leaves a margin of 10 in the 140 high card. With its centre at -210 the left edge is at -270,
// also 10 inside the card's edge at -280.
constexpr float kCardAvatar = 120;
// The three mode buttons, each with a line under its name, and the tuning button beside them.
constexpr Vec2 kModeButton{700, 160};
constexpr float kModeButtonsTop = 150;
// The buttons stand at 150, -40 and -230. At a height of 160 that leaves 30 between them, and the
// lowest ends at -310, within the 700 high holder.
constexpr float kModeButtonGap = 190;
constexpr float kModesHeight = 700;
constexpr float kModeNameY = 22;
constexpr float kModeNameFont = 64;
constexpr float kModeLineY = -44;
constexpr float kModeLineHeight = 50;
constexpr float kModeLineFont = 32;
constexpr Color kPracticeFace = Color::FromHex(0x69D4E5);
constexpr Color kSpeedFace = Color::FromHex(0xF2AE00);
constexpr Color kSurvivalFace = Color::FromHex(0xED8FC3);
// The button spans 375 to 485, which puts it 25 to the right of the mode buttons' edge at 350.
constexpr float kTuneX = 430;
constexpr float kTuneButton = 110;
// The bottom bar of icon buttons.
constexpr float kBottomBarY = -770;
constexpr Vec2 kBottomBar{900, 180};
constexpr float kIconButton = 150;
// 110 and 330 place the four icons at an even pitch of 220, with 70 between icons of 150. The
// outer edges reach 405, inside the bar's half width of 450.
constexpr float kIconInner = 110;  // of the two inner buttons, either side of the centre
constexpr float kIconOuter = 330;  // of the two outer ones
constexpr float kAvatarInset = 8;  // of the player's avatar inside the profile button, each side
// The mode settings panel: a card per setting with its caption, value, slider and explanation.
constexpr Vec2 kSettingsTitlePos{0, 800};
constexpr Vec2 kSettingsTitle{900, 120};
constexpr float kCardTop = 560;
// The five cards stand at 560, 310, 60, -190 and -440, with 30 between them. The last one ends at
// -550, well above the done button, whose top is at -690.
constexpr float kCardGap = 250;
constexpr Vec2 kSettingCard{960, 220};
constexpr Vec2 kSettingCaptionPos{-180, 60};
constexpr Vec2 kSettingCaption{520, 70};
// The value's right edge, 330 + 100 = 430, lines up with the end of the slider, as the caption's
// left edge at -440 nearly does with its start.
constexpr Vec2 kSettingValuePos{330, 60};
constexpr Vec2 kSettingValue{200, 70};
constexpr float kSettingValueFont = 54;
constexpr Vec2 kSettingSliderPos{0, -10};
constexpr Vec2 kSettingSlider{860, 30};
constexpr Vec2 kSettingInfoPos{0, -75};
constexpr Vec2 kSettingInfo{880, 50};
constexpr float kSettingInfoFont = 30;
constexpr Vec2 kDonePos{0, -760};
constexpr Vec2 kDoneButton{560, 140};

// The menu pattern tiled over the screen and one period beyond; the camera move scrolls it by
// whole periods, so the loop is seamless.
CameraMove& BuildBackground(GameSceneContext& ctx, GameObject& canvas) {
  World& w = ctx.world;
  GameObject& holder = ui::Fill(w, &canvas, "Background");
  // Has no size of its own: it is only the parent that moves, carrying all 40 tiles with it.
  GameObject& scroller = ui::Node(w, &holder, "Scroller", {0, 0}, {0, 0});
  const float p = art::kMenuPatternPeriod;
  for (int row = kTileRowFirst; row <= kTileRowLast; ++row) {
    for (int col = -kTileColumns; col <= kTileColumns; ++col) {
      // The half period added to y puts row 0 between 0 and p and row -1 between -p and 0, so a
      // seam and not a tile lies on the centre line.
      Image& tile = ui::Picture(w, &scroller, "Tile",
                                {static_cast<float>(col) * p, static_cast<float>(row) * p + p / 2},
                                {p, p}, art::kMenuPattern);
      // Each tile must fill its p by p square exactly. Keeping the sprite's own proportions could
      // leave gaps between neighbours.
      tile.preserveAspect = false;
    }
  }
  // A child of the holder and not of the scroller, so it covers the screen and stays still while
  // the tiles move beneath it.
  GameObject& glow = ui::Fill(w, &holder, "Glow");
  Image& glowImage = glow.AddComponent<Image>();
  glowImage.color = kGlow;
  // The glow spans the whole screen and is only decoration, so it must not take pointer hits.
  glowImage.raycastTarget = false;
  // The component sits on the scroller, the object it moves. It is returned because its title
  // reference can only be set once the title has been built.
  CameraMove& move = scroller.AddComponent<CameraMove>();
  move.moveSpeed = kScrollSpeed;
  move.ShaderObj = &glow;
  return move;
}

void ModeButton(GameSceneContext& ctx, GameObject& parent, const std::string& name,
                const std::string& caption, const std::string& line, float y, GameMode mode,
                Color face) {
  World& w = ctx.world;
  // The click handler runs long after this function has returned, so it keeps a copy of this
  // pointer and not a reference to the context. The hub has to outlive the button.
  GameManager* hub = &ctx.hub;
  ui::ButtonStyle s = ui::PrimaryButton();
  s.face = face;
  // The mode travels to the hub as its integer value, so renumbering GameMode changes what the hub
  // receives.
  Button& button = ui::TextButton(
      w, &parent, name, {.caption = caption, .pos = {0, y}, .size = kModeButton, .style = s},
      [hub, mode] { hub->SetGameplayMode(static_cast<int>(mode)); });
  GameObject& o = button.gameObject();
  // Relies on the text button naming its caption object "Label"; the two names have to change
  // together.
  Text& label = *o.Find("Label")->GetComponent<Text>();
  // The caption moves up by 22 to make room for the second line, which is centred at -44 and ends
  // at -69, inside the button's lower edge at -80.
  label.transform().anchoredPosition = {0, kModeNameY};
  label.SetFontSize(kModeNameFont);
  ui::Label(w, &o, "Line",
            {.text = line,
             .pos = {0, kModeLineY},
             .size = {kModeButton.x, kModeLineHeight},
             .fontSize = kModeLineFont,
             .color = style::kBackground.WithAlpha(0.75f)});
}

// The waving "TINTRIX" with its pop at each crest and its shimmer, the rainbow "EFFECT", a bobbing
// star and a blinking sparkle.
void BuildTitle(GameSceneContext& ctx, GameObject& title) {
  World& w = ctx.world;
  // Made first so that the name is drawn over it.
  ui::Picture(w, &title, "Banner", kBannerPos, kBanner, art::kTitleBanner);
  Text& name = ui::Label(
      w, &title, "Title",
      {.text = "TINTRIX", .pos = kNamePos, .size = kName, .fontSize = kNameFont, .bold = true});
  // Looked up through the current engine, so one has to be running when the menu is built.
  name.material = Engine::Current()->assets().material("TitleFont");
  // The wave's colours wander through every hue; a light rim keeps the dark ones readable.
  name.outlineColor = kNameRim;
  name.outlineWidth = kNameRimWidth;
  // Created before the wave because the wave keeps a pointer to it. The pop, the wave and the
  // shimmer all work on this same text object.
  TextAnimate& pop = name.gameObject().AddComponent<TextAnimate>();
  pop.upScaleFactor = kNamePopScale;
  TitleEffect& wave = name.gameObject().AddComponent<TitleEffect>();
  wave.textMesh = &name;
  wave.amplitude = kWaveAmplitude;
  wave.PopupText = &pop;
  NameAnimate& shimmer = name.gameObject().AddComponent<NameAnimate>();
  shimmer.text = &name;
  Text& subtitle = ui::Label(w, &title, "Subtitle",
                             {.text = "EFFECT",
                              .pos = {0, kSubtitleY},
                              .size = kSubtitle,
                              .fontSize = style::kFontHeading,
                              .color = style::kAccentWarm,
                              .bold = true});
  // The component sits on the very text it recolours; the accent colour above is what the label is
  // built with.
  subtitle.gameObject().AddComponent<ColorCycler>().text = &subtitle;
  Image& star =
      ui::Picture(w, &title, "Star", {kStarX, kSubtitleY}, kStar, art::kStar, style::kAccentWarm);
  StarAnimation& bob = star.gameObject().AddComponent<StarAnimation>();
  bob.moveOffset = kStarBob;
  Image& sparkle =
      ui::Picture(w, &title, "Sparkle", {kSparkleX, kSubtitleY}, kSparkle, art::kSparkle);
  Blink& blink = sparkle.gameObject().AddComponent<Blink>();
  blink.upScaleFactor = kSparkleScale;
  blink.duration = kSparkleBlink;
}

// The player card at the top of the menu: avatar and name, a way into the profile.
RawImage& BuildProfileChip(GameSceneContext& ctx, GameObject& content) {
  World& w = ctx.world;
  // Copied out of the context for the click handler, which may run after the context is gone.
  PanelManager* panels = &ctx.panels;
  Image& card =
      ui::Panel(w, &content, "PlayerCard", {.pos = kCardPos, .size = kCard, .radius = kCard.y / 2});
  GameObject& o = card.gameObject();
  // The whole card acts as the button, with its own panel image as the graphic that reacts to
  // presses.
  Button& b = o.AddComponent<Button>();
  b.targetGraphic = &card;
  b.onClick.AddPersistentListener([panels] { panels->SetCanvasState("Profile"); });
  // Added by hand because the card is a plain panel turned into a button, not the product of a
  // button helper.
  o.AddComponent<OnButtonSFX>();
  // Built without text; the name label component below is given this label to fill. It spans -120
  // to 260, which leaves 30 to the avatar's right edge at -150.
  Text& name = ui::Label(
      w, &o, "Name",
      {.pos = kCardNamePos, .size = kCardName, .align = TextAnchor::MiddleLeft, .bold = true});
  o.AddComponent<PlayerNameLabel>().label = &name;
  return ui::Avatar(w, &o, "Avatar", kCardAvatarPos, kCardAvatar);
}

ModeSettings& BuildModeSettingsPanel(GameSceneContext& ctx) {
  World& w = ctx.world;
  // The component gets an object of its own outside the canvas. The canvas is switched off at the
  // end of this function, and the component must stay active to open it again.
  GameObject& controller = w.CreateObject("ModeSettings");
  ModeSettings& settings = controller.AddComponent<ModeSettings>();

  GameObject& canvas = ui::CanvasRoot(w, "ModeSettingsCanvas", kOverMenuSorting, true);
  GameObject& panel = ui::Fill(w, &canvas, "Panel");
  panel.AddComponent<Image>().color = style::kBackground;
  PanelSlide& slide = panel.AddComponent<PanelSlide>();
  panel.AddComponent<UIScaler>();
  ui::Label(w, &panel, "Title",
            {.text = "Practice Settings",
             .pos = kSettingsTitlePos,
             .size = kSettingsTitle,
             .fontSize = style::kFontHeading,
             .bold = true});

  // One entry per card. The position in the table is also the index into the three arrays below,
  // and the wiring after the loop uses those indices as literals, so reordering rows means
  // changing the wiring too.
  struct Row {
    const char* name;
    const char* caption;
    float min, max;
    bool whole;
  };
  // Only the time per question may take fractions; the other sliders move in whole steps. A
  // minimum of 0 is allowed for colours, shuffle and difficulty.
  const Row rows[] = {{"Questions", "Questions", 5, 60, true},
                      {"Colors", "Colors", 0, 3, true},
                      {"Shuffle", "Shuffle every", 0, 20, true},
                      {"Time", "Time per question", 1, 12, false},
                      {"Difficulty", "Harder every", 0, 20, true}};
  Text* values[5] = {};
  Text* infos[5] = {};
  Slider* sliders[5] = {};
  for (int i = 0; i < 5; ++i) {
    const float y = kCardTop - kCardGap * static_cast<float>(i);
    Image& card = ui::Panel(w, &panel, rows[i].name,
                            {.pos = {0, y}, .size = kSettingCard, .radius = style::kRadius});
    GameObject& c = card.gameObject();
    ui::Label(w, &c, "Caption",
              {.text = rows[i].caption,
               .pos = kSettingCaptionPos,
               .size = kSettingCaption,
               .align = TextAnchor::MiddleLeft,
               .bold = true});
    values[i] = &ui::Label(w, &c, "Value",
                           {.pos = kSettingValuePos,
                            .size = kSettingValue,
                            .fontSize = kSettingValueFont,
                            .color = style::kAccentWarm,
                            .align = TextAnchor::MiddleRight,
                            .bold = true});
    // The slider starts at its row's minimum, for example 5 for the questions and 1 for the time.
    sliders[i] = &ui::MakeSlider(w, &c, "Slider",
                                 {.pos = kSettingSliderPos,
                                  .size = kSettingSlider,
                                  .min = rows[i].min,
                                  .max = rows[i].max,
                                  .wholeNumbers = rows[i].whole,
                                  .value = rows[i].min});
    // The first two cards have no explanation line. Their entries in infos stay null, and the
    // wiring below reads only entries 2 to 4.
    if (i != 0 && i != 1) {
      infos[i] = &ui::Label(w, &c, "Info",
                            {.pos = kSettingInfoPos,
                             .size = kSettingInfo,
                             .fontSize = kSettingInfoFont,
                             .color = style::kTextMuted});
    }
  }
  // Hands each label and slider to its named member, by row index: 0 questions, 1 colours, 2
  // shuffle, 3 time, 4 difficulty.
  settings.QuestionCount = values[0];
  settings.QuestionCountSlider = sliders[0];
  settings.ColorCount = values[1];
  settings.ColorSlider = sliders[1];
  settings.ShuffleInterval = values[2];
  settings.ShuffleIntervalInfo = infos[2];
  settings.ShuffleSlider = sliders[2];
  settings.QuestionInterval = values[3];
  settings.QuestionIntervalInfo = infos[3];
  settings.QuestionSlider = sliders[3];
  settings.DifficultyInterval = values[4];
  settings.DifficultyIntervalInfo = infos[4];
  settings.DifficultySlider = sliders[4];
  // Two different handles: the canvas is the object to switch on and off, the slide is the
  // component on the panel inside it.
  settings.modeSettingsPanel = &canvas;
  settings.modeSettings = &slide;
  // settings is itself a reference, so the capture binds to the component and not to a local
  // variable, and it stays valid after this function returns.
  ui::TextButton(
      w, &panel, "DoneButton",
      {.caption = "Done", .pos = kDonePos, .size = kDoneButton, .style = ui::PrimaryButton()},
      [&settings] { settings.CloseSettingsMenu(); });
  // Comes last, once everything is built and wired, so the menu starts without the panel over it.
  canvas.SetActive(false);
  return settings;
}
}  // namespace

// Builds from back to front: background, content, title, player card, modes, bottom bar. The parts
// that other code needs later are collected on the way and returned together.
MenuCanvas BuildMenuCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject& canvas = ui::CanvasRoot(w, "MenuCanvas", kMenuSorting, true);
  canvas.AddComponent<Image>().color = style::kBackground;
  CameraMove& cameraMove = BuildBackground(ctx, canvas);

  GameObject& content = ui::Fill(w, &canvas, "Content");
  // On tall phones the content shrinks but still spans the screen: the title and the player
  // card keep to the top, the bottom bar to the bottom, the modes to the middle.
  content.AddComponent<UIScaler>().keepParentHeight = true;
  GameObject& title = ui::Node(w, &content, "GameName", kTitlePos, kTitleArea);
  BuildTitle(ctx, title);
  // True keeps the title to the top edge; the bottom bar passes false for the lower one.
  ui::KeepToEdge(title, true);
  // Completes the camera move made with the background, which could not know the title yet.
  cameraMove.GameName = &title;
  RawImage& profilePic = BuildProfileChip(ctx, content);
  // The builder returns the avatar and not the card, so the card is looked up by name. The string
  // has to match the one used in BuildProfileChip.
  ui::KeepToEdge(*content.Find("PlayerCard"), true);

  GameObject& modes = ui::Node(w, &content, "Modes", {0, 0}, {kModeButton.x, kModesHeight});
  ModeButton(ctx, modes, "PracticeButton", "Practice", "Tune it your way", kModeButtonsTop,
             GameMode::Practice, kPracticeFace);
  ModeButton(ctx, modes, "SpeedButton", "Speed", "20 questions against the clock",
             kModeButtonsTop - kModeButtonGap, GameMode::Speed, kSpeedFace);
  ModeButton(ctx, modes, "SurvivalButton", "Survival", "Three lives, no mercy",
             kModeButtonsTop - 2 * kModeButtonGap, GameMode::Survival, kSurvivalFace);

  // Has to come before the tuning button, whose handler refers to the component returned here.
  ModeSettings& modeSettings = BuildModeSettingsPanel(ctx);
  // Shares its y with the top mode button, Practice, whose settings it opens.
  ui::IconButton(w, &content, "ModeSettingsButton",
                 {.sprite = art::kTune, .pos = {kTuneX, kModeButtonsTop}, .diameter = kTuneButton},
                 [&modeSettings] { modeSettings.SetModeSettingSO(0); });

  GameObject& bar = ui::Node(w, &content, "BottomBar", {0, kBottomBarY}, kBottomBar);
  ui::KeepToEdge(bar, false);
  PanelManager* panels = &ctx.panels;
  GameManager* hub = &ctx.hub;
  Button& profile =
      ui::IconButton(w, &bar, "ProfileButton",
                     {.sprite = art::kProfile, .pos = {-kIconOuter, 0}, .diameter = kIconButton},
                     [panels] { panels->SetCanvasState("Profile"); });
  // The player's avatar stands in for the icon once the profile has filled it in.
  GameObject& profileObject = profile.gameObject();
  // 150 - 2 * 8 = 134, which leaves a ring of 8 of the button visible around the picture.
  RawImage& picture =
      ui::Avatar(w, &profileObject, "Avatar", {0, 0}, kIconButton - 2 * kAvatarInset);
  ui::IconButton(w, &bar, "LeaderboardButton",
                 {.sprite = art::kLeaderboard, .pos = {-kIconInner, 0}, .diameter = kIconButton},
                 [panels, hub] {
                   panels->SetCanvasState("Leaderboard");
                   // Checked at the click and not while building, so a leaderboard manager set on
                   // the hub later is still found. Without one the canvas opens and no ranking is
                   // requested.
                   if (hub->leaderboardManager != nullptr)
                     hub->leaderboardManager->OnLevelRankingLoad();
                 });
  ui::IconButton(w, &bar, "TutorialButton",
                 {.sprite = art::kTutorial, .pos = {kIconInner, 0}, .diameter = kIconButton},
                 [panels] { panels->SetCanvasState("Tutorial"); });
  ui::IconButton(w, &bar, "SettingsButton",
                 {.sprite = art::kSettings, .pos = {kIconOuter, 0}, .diameter = kIconButton},
                 [panels] { panels->SetCanvasState("Settings"); });
  // Filled in by position. The last two are both raw images, first the card's avatar and then the
  // one in the bottom bar, so swapping them would still compile.
  return {canvas, cameraMove, modeSettings, profilePic, picture};
}

}  // namespace scenes
