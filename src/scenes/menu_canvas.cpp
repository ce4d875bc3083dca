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
constexpr Vec2 kModeButton{700, 160};
constexpr float kModeButtonsTop = 150;
constexpr float kModeButtonGap = 190;
constexpr float kBottomBarY = -770;
constexpr float kIconButton = 150;

// The menu pattern tiled over the screen and one period beyond; the camera move scrolls it by
// whole periods, so the loop is seamless.
CameraMove& BuildBackground(GameSceneContext& ctx, GameObject& canvas) {
  World& w = ctx.world;
  GameObject& holder = ui::Fill(w, &canvas, "Background");
  GameObject& scroller = ui::Node(w, &holder, "Scroller", {0, 0}, {0, 0});
  const float p = art::kMenuPatternPeriod;
  for (int row = -4; row <= 3; ++row) {
    for (int col = -2; col <= 2; ++col) {
      Image& tile = ui::Picture(w, &scroller, "Tile",
                                {static_cast<float>(col) * p, static_cast<float>(row) * p + p / 2},
                                {p, p}, art::kMenuPattern);
      tile.preserveAspect = false;
    }
  }
  GameObject& glow = ui::Fill(w, &holder, "Glow");
  Image& glowImage = glow.AddComponent<Image>();
  glowImage.color = Color{0.34f, 0.7f, 0.91f, 0.04f};
  glowImage.raycastTarget = false;
  CameraMove& move = scroller.AddComponent<CameraMove>();
  move.moveSpeed = 8;
  move.ShaderObj = &glow;
  return move;
}

void ModeButton(GameSceneContext& ctx, GameObject& parent, const std::string& name,
                const std::string& caption, const std::string& line, float y, GameMode mode,
                Color face) {
  World& w = ctx.world;
  GameManager* hub = &ctx.hub;
  ui::ButtonStyle s = ui::PrimaryButton();
  s.face = face;
  Button& button = ui::TextButton(w, &parent, name, caption, {0, y}, kModeButton, s,
                                  [hub, mode] { hub->SetGameplayMode(static_cast<int>(mode)); });
  GameObject& o = button.gameObject();
  Text& label = *o.Find("Label")->GetComponent<Text>();
  label.transform().anchoredPosition = {0, 22};
  label.SetFontSize(64);
  ui::Label(w, &o, "Line", line, {0, -44}, {kModeButton.x, 50}, 32,
            style::kBackground.WithAlpha(0.75f));
}

// The waving "TINTRIX" with its pop at each crest and its shimmer, the rainbow "EFFECT", a bobbing
// star and a blinking sparkle.
void BuildTitle(GameSceneContext& ctx, GameObject& title) {
  World& w = ctx.world;
  ui::Picture(w, &title, "Banner", {0, 40}, {900, 282}, art::kTitleBanner);
  Text& name = ui::Label(w, &title, "Title", "TINTRIX", {0, 52}, {800, 180}, 132, style::kText,
                         TextAnchor::MiddleCenter, true);
  name.material = Engine::Current()->assets().material("TitleFont");
  // The wave's colours wander through every hue; a light rim keeps the dark ones readable.
  name.outlineColor = Color{1, 1, 1, 0.85f};
  name.outlineWidth = 5;
  TextAnimate& pop = name.gameObject().AddComponent<TextAnimate>();
  pop.upScaleFactor = 1.08f;
  TitleEffect& wave = name.gameObject().AddComponent<TitleEffect>();
  wave.textMesh = &name;
  wave.amplitude = 16;
  wave.PopupText = &pop;
  NameAnimate& shimmer = name.gameObject().AddComponent<NameAnimate>();
  shimmer.text = &name;
  Text& subtitle =
      ui::Label(w, &title, "Subtitle", "EFFECT", {0, -150}, {800, 90}, style::kFontHeading,
                style::kAccentWarm, TextAnchor::MiddleCenter, true);
  subtitle.gameObject().AddComponent<ColorCycler>().text = &subtitle;
  Image& star =
      ui::Picture(w, &title, "Star", {300, -150}, {70, 70}, art::kStar, style::kAccentWarm);
  StarAnimation& bob = star.gameObject().AddComponent<StarAnimation>();
  bob.moveOffset = 14;
  Image& sparkle = ui::Picture(w, &title, "Sparkle", {-300, -150}, {56, 56}, art::kSparkle);
  Blink& blink = sparkle.gameObject().AddComponent<Blink>();
  blink.upScaleFactor = 1.6f;
  blink.duration = 0.9f;
}

// The player card at the top of the menu: avatar and name, a way into the profile.
RawImage& BuildProfileChip(GameSceneContext& ctx, GameObject& content) {
  World& w = ctx.world;
  PanelManager* panels = &ctx.panels;
  Image& card = ui::Panel(w, &content, "PlayerCard", {-200, 850}, {560, 140}, style::kPanel, 70);
  GameObject& o = card.gameObject();
  Button& b = o.AddComponent<Button>();
  b.targetGraphic = &card;
  b.onClick.AddPersistentListener([panels] { panels->SetCanvasState("Profile"); });
  o.AddComponent<OnButtonSFX>();
  Text& name = ui::Label(w, &o, "Name", "", {70, 0}, {380, 100}, style::kFontBody, style::kText,
                         TextAnchor::MiddleLeft, true);
  o.AddComponent<PlayerNameLabel>().label = &name;
  return ui::Avatar(w, &o, "Avatar", {-210, 0}, 120);
}

ModeSettings& BuildModeSettingsPanel(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject& controller = w.CreateObject("ModeSettings");
  ModeSettings& settings = controller.AddComponent<ModeSettings>();

  GameObject& canvas = ui::CanvasRoot(w, "ModeSettingsCanvas", 20, true);
  GameObject& panel = ui::Fill(w, &canvas, "Panel");
  panel.AddComponent<Image>().color = style::kBackground;
  PanelSlide& slide = panel.AddComponent<PanelSlide>();
  panel.AddComponent<UIScaler>();
  ui::Label(w, &panel, "Title", "Practice Settings", {0, 800}, {900, 120}, style::kFontHeading,
            style::kText, TextAnchor::MiddleCenter, true);

  struct Row {
    const char* name;
    const char* caption;
    float min, max;
    bool whole;
  };
  const Row rows[] = {{"Questions", "Questions", 5, 60, true},
                      {"Colors", "Colors", 0, 3, true},
                      {"Shuffle", "Shuffle every", 0, 20, true},
                      {"Time", "Time per question", 1, 12, false},
                      {"Difficulty", "Harder every", 0, 20, true}};
  Text* values[5] = {};
  Text* infos[5] = {};
  Slider* sliders[5] = {};
  for (int i = 0; i < 5; ++i) {
    const float y = 560 - 250 * static_cast<float>(i);
    Image& card =
        ui::Panel(w, &panel, rows[i].name, {0, y}, {960, 220}, style::kPanel, style::kRadius);
    GameObject& c = card.gameObject();
    ui::Label(w, &c, "Caption", rows[i].caption, {-180, 60}, {520, 70}, style::kFontBody,
              style::kText, TextAnchor::MiddleLeft, true);
    values[i] = &ui::Label(w, &c, "Value", "", {330, 60}, {200, 70}, 54, style::kAccentWarm,
                           TextAnchor::MiddleRight, true);
    sliders[i] = &ui::MakeSlider(w, &c, "Slider", {0, -10}, {860, 30}, rows[i].min, rows[i].max,
                                 rows[i].whole, rows[i].min, style::kAccent);
    if (i != 0 && i != 1) {
      infos[i] = &ui::Label(w, &c, "Info", "", {0, -75}, {880, 50}, 30, style::kTextMuted);
    }
  }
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
  settings.modeSettingsPanel = &canvas;
  settings.modeSettings = &slide;
  ui::TextButton(w, &panel, "DoneButton", "Done", {0, -760}, {560, 140}, ui::PrimaryButton(),
                 [&settings] { settings.CloseSettingsMenu(); });
  canvas.SetActive(false);
  return settings;
}
}  // namespace

MenuCanvas BuildMenuCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject& canvas = ui::CanvasRoot(w, "MenuCanvas", 0, true);
  canvas.AddComponent<Image>().color = style::kBackground;
  CameraMove& cameraMove = BuildBackground(ctx, canvas);

  GameObject& content = ui::Fill(w, &canvas, "Content");
  // On tall phones the content shrinks but still spans the screen: the title and the player
  // card keep to the top, the bottom bar to the bottom, the modes to the middle.
  content.AddComponent<UIScaler>().keepParentHeight = true;
  GameObject& title = ui::Node(w, &content, "GameName", {0, 560}, {1000, 360});
  BuildTitle(ctx, title);
  ui::KeepToEdge(title, true);
  cameraMove.GameName = &title;
  RawImage& profilePic = BuildProfileChip(ctx, content);
  ui::KeepToEdge(*content.Find("PlayerCard"), true);

  GameObject& modes = ui::Node(w, &content, "Modes", {0, 0}, {kModeButton.x, 700});
  ModeButton(ctx, modes, "PracticeButton", "Practice", "Tune it your way", kModeButtonsTop,
             GameMode::Practice, Color::FromHex(0x69D4E5));
  ModeButton(ctx, modes, "SpeedButton", "Speed", "20 questions against the clock",
             kModeButtonsTop - kModeButtonGap, GameMode::Speed, Color::FromHex(0xF2AE00));
  ModeButton(ctx, modes, "SurvivalButton", "Survival", "Three lives, no mercy",
             kModeButtonsTop - 2 * kModeButtonGap, GameMode::Survival, Color::FromHex(0xED8FC3));

  ModeSettings& modeSettings = BuildModeSettingsPanel(ctx);
  ui::IconButton(w, &content, "ModeSettingsButton", art::kTune, {430, kModeButtonsTop}, 110,
                 style::kPanelRaised, [&modeSettings] { modeSettings.SetModeSettingSO(0); });

  GameObject& bar = ui::Node(w, &content, "BottomBar", {0, kBottomBarY}, {900, 180});
  ui::KeepToEdge(bar, false);
  PanelManager* panels = &ctx.panels;
  GameManager* hub = &ctx.hub;
  Button& profile =
      ui::IconButton(w, &bar, "ProfileButton", art::kProfile, {-330, 0}, kIconButton,
                     style::kPanelRaised, [panels] { panels->SetCanvasState("Profile"); });
  // The player's avatar stands in for the icon once the profile has filled it in.
  GameObject& profileObject = profile.gameObject();
  RawImage& picture = ui::Avatar(w, &profileObject, "Avatar", {0, 0}, kIconButton - 16);
  ui::IconButton(w, &bar, "LeaderboardButton", art::kLeaderboard, {-110, 0}, kIconButton,
                 style::kPanelRaised, [panels, hub] {
                   panels->SetCanvasState("Leaderboard");
                   if (hub->leaderboardManager != nullptr)
                     hub->leaderboardManager->OnLevelRankingLoad();
                 });
  ui::IconButton(w, &bar, "TutorialButton", art::kTutorial, {110, 0}, kIconButton,
                 style::kPanelRaised, [panels] { panels->SetCanvasState("Tutorial"); });
  ui::IconButton(w, &bar, "SettingsButton", art::kSettings, {330, 0}, kIconButton,
                 style::kPanelRaised, [panels] { panels->SetCanvasState("Settings"); });
  return {canvas, cameraMove, modeSettings, profilePic, picture};
}

}  // namespace scenes
