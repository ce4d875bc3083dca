// The game canvas: the question, the grid of colour cells, score, timer, lives, floaters, and the
// end panel, extra-life offer and pause menu over them.
#include <nlohmann/json.hpp>

#include "accounts/user_profile.h"
#include "art/names.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "gameplay/auto_pause.h"
#include "gameplay/cell_pop.h"
#include "gameplay/color_cell.h"
#include "gameplay/end_panel.h"
#include "gameplay/game_mode_parent.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/in_game_setting.h"
#include "gameplay/ink_symbols.h"
#include "gameplay/life_cell.h"
#include "gameplay/survival.h"
#include "gameplay/trial_recorder.h"
#include "gameplay/watch_ad.h"
#include "history/player_history.h"
#include "presentation/counting.h"
#include "presentation/floating_message.h"
#include "presentation/key_hints.h"
#include "presentation/text_animate.h"
#include "presentation/ui_scaler.h"
#include "scenes/game_scene.h"
#include "scenes/palette.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "shell/game_manager.h"
#include "shell/panel_popup.h"

namespace scenes {

using namespace engine;
using namespace tintrix;

namespace {
constexpr float kTopBarHeight = 220;
constexpr float kTimerY = -250;  // from the top, just under the top bar
constexpr Vec2 kTimerSize{900, 26};
constexpr float kTypeTextY = 470;
constexpr Vec2 kWordPanelSize{920, 280};
constexpr float kWordPanelY = 200;
constexpr float kGridY = -380;
constexpr Vec2 kGridSize{1000, 760};
constexpr Vec2 kCellSize{220, 220};
constexpr Vec2 kCellSpacing{32, 32};
constexpr float kCellRadius = 40;
constexpr int kLifeMarkers = 3;
constexpr float kLifeSpacing = 110;
constexpr Vec2 kLifeSize{84, 84};
// The end panel also shows what the game measured, under its statistics.
constexpr Vec2 kEndDialog{900, 1420};

// The three mode objects, one per GameMode.
struct Modes {
  Practice& practice;
  Speed& speed;
  Survival& survival;

  std::array<GameModeParent*, 3> all() const { return {&practice, &speed, &survival}; }
};

GameObject& TopAnchored(World& w, GameObject* parent, const std::string& name, float y, Vec2 size) {
  GameObject& o = ui::Node(w, parent, name, {0, y}, size);
  o.transform().anchorMin = o.transform().anchorMax = {0.5f, 1};
  return o;
}

// Space and P pause and resume.
void PauseKeys(Button& button) {
  auto& keys = button.gameObject().AddComponent<engine::KeyShortcut>();
  keys.key = engine::Key::Space;
  keys.alternate = engine::Key::P;
}

// The cell template: a rounded face that presses and flips.
GameObject& MakeCell(World& w, GameObject* parent) {
  GameObject& o = w.CreateObject("Cell", parent);
  o.transform().sizeDelta = kCellSize;
  Image& face = o.AddComponent<Image>();
  face.sprite = ui::Sprite(art::kCellFace);
  face.cornerRadius = face.sprite ? 0 : kCellRadius;
  CellPop& pop = o.AddComponent<CellPop>();
  ColorCell& cell = o.AddComponent<ColorCell>();
  cell.cellAnimate = &pop;
  cell.ImageRef = &face;
  Button& button = o.AddComponent<Button>();
  button.targetGraphic = &face;
  button.pressedColor = Color::White();  // the press animation is the feedback
  button.onClick.AddPersistentListener([&cell] { cell.SendColorOnClick(); });
  // The colour's symbol, shown by InkSymbols with the Symbols setting on.
  Image& symbol = ui::Panel(w, &o, "Symbol", {0, 0}, {96, 96}, style::kBackground.WithAlpha(0.6f));
  symbol.raycastTarget = false;
  symbol.gameObject().SetActive(false);
  // The answer key's badge, shown by the grid's KeyHints while the keyboard is in use.
  Image& badge = ui::Panel(w, &o, "KeyHint", {-kCellSize.x / 2 + 34, kCellSize.y / 2 - 34},
                           {52, 52}, style::kBackground.WithAlpha(0.7f), 26);
  badge.raycastTarget = false;
  ui::Label(w, &badge.gameObject(), "Label", "", {0, 0}, {52, 52}, 34, style::kText,
            TextAnchor::MiddleCenter, true)
      .raycastTarget = false;
  badge.gameObject().SetActive(false);
  return o;
}

// A floating message: a holder that stays active and the popping text inside it.
FloatingMessage& MakeFloater(World& w, GameObject* parent, const std::string& name, Vec2 pos,
                             float fontSize, Vec3 restScale) {
  GameObject& holder = ui::Node(w, parent, name, pos, {700, 140});
  GameObject& pop = ui::Node(w, &holder, "Message", {0, 0}, {700, 140});
  pop.transform().localScale = restScale;
  CanvasGroup& group = pop.AddComponent<CanvasGroup>();
  group.alpha = 0;
  group.blocksRaycasts = false;
  Text& text = ui::Label(w, &pop, "Text", "", {0, 0}, {700, 140}, fontSize, style::kText,
                         TextAnchor::MiddleCenter, true);
  pop.SetActive(false);
  FloatingMessage& floater = holder.AddComponent<FloatingMessage>();
  floater.FloatTransform = &pop;
  floater.messageTextUI = &text;
  floater.canvasGroup = &group;
  floater.originalSize = restScale;
  return floater;
}

GameObject& LifeMarkerTemplate(World& w, GameObject* parent, int index) {
  GameObject& o = ui::Node(
      w, parent, "Life" + std::to_string(index),
      {(static_cast<float>(index) - (kLifeMarkers - 1) / 2.0f) * kLifeSpacing, 0}, kLifeSize);
  Image& heart = o.AddComponent<Image>();
  heart.sprite = ui::Sprite(art::kHeart);
  heart.color = heart.sprite ? Color::White() : style::kDanger;
  heart.cornerRadius = heart.sprite ? 0 : kLifeSize.x / 2;
  heart.raycastTarget = false;
  CanvasGroup& group = o.AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  LifeCell& life = o.AddComponent<LifeCell>();
  life.canvasGroup = &group;
  life.cellId = index;
  return o;
}

Button& BuildHud(GameSceneContext& ctx, GameObject& canvas, GameplayManager& gp,
                 const Modes& modes) {
  World& w = ctx.world;
  GameObject& top = TopAnchored(w, &canvas, "TopBar", -kTopBarHeight / 2, {1040, kTopBarHeight});
  top.AddComponent<UIScaler>().adjustPosition = false;

  Button& pause = ui::IconButton(w, &top, "PauseButton", art::kPause, {-440, 0}, 130,
                                 style::kPanelRaised, nullptr);
  PauseKeys(pause);

  Text& scoreType = ui::Label(w, &top, "ScoreType", "Score :", {250, 36}, {360, 70},
                              style::kFontSmall, style::kTextMuted, TextAnchor::MiddleRight);
  Text& scoreValue = ui::Label(w, &top, "ScoreValue", "0", {250, -34}, {360, 90}, 76, style::kText,
                               TextAnchor::MiddleRight, true);
  Counting& scoreCount = scoreValue.gameObject().AddComponent<Counting>();
  scoreCount.Text = &scoreValue;
  scoreCount.originalFontSize = 76;

  GameObject& questions = ui::Node(w, &top, "QuestionsHolder", {-60, 0}, {300, kTopBarHeight});
  ui::Label(w, &questions, "Caption", "Left", {0, 36}, {300, 70}, style::kFontSmall,
            style::kTextMuted);
  Text& left = ui::Label(w, &questions, "QuestionsLeft", "20", {0, -34}, {300, 90}, 76,
                         style::kText, TextAnchor::MiddleCenter, true);
  Counting& leftCount = left.gameObject().AddComponent<Counting>();
  leftCount.Text = &left;
  leftCount.originalFontSize = 76;

  GameObject& lives = ui::Node(w, &top, "LivesHolder", {-60, 0}, {400, kTopBarHeight});
  GameObject& lifeParent = ui::Node(w, &lives, "Lives", {0, 0}, {400, 120});
  for (int i = 0; i < kLifeMarkers; ++i)
    LifeMarkerTemplate(w, &lifeParent, i);
  lives.SetActive(false);

  GameObject& timerHolder = TopAnchored(w, &canvas, "Timer", kTimerY, kTimerSize);
  Slider& timer = ui::MakeSlider(w, &timerHolder, "TimerBar", {0, 0}, kTimerSize, 0, 1, false, 1,
                                 style::kAccentWarm);
  timer.interactable = false;
  timer.disabledColor = Color::White();
  timer.handleRect->SetActive(false);

  Text& typeText = ui::Label(w, &canvas, "TypeText", "", {0, kTypeTextY}, {900, 120},
                             style::kFontHeading, style::kText, TextAnchor::MiddleCenter, true);
  typeText.gameObject().AddComponent<TextAnimate>();
  Image& wordPanel = ui::Panel(w, &canvas, "WordPanel", {0, kWordPanelY}, kWordPanelSize,
                               kWordBackground, style::kRadiusLarge);
  wordPanel.gameObject().AddComponent<UIScaler>();
  Text& colorText = ui::Label(w, &wordPanel.gameObject(), "ColorText", "", {0, 0}, kWordPanelSize,
                              140, style::kText, TextAnchor::MiddleCenter, true);
  colorText.gameObject().AddComponent<TextAnimate>();
  Image& wordSymbol =
      ui::Panel(w, &colorText.gameObject(), "InkSymbol", {0, 0}, {84, 84}, style::kText);
  wordSymbol.raycastTarget = false;
  wordSymbol.gameObject().SetActive(false);
  InkSymbols& inkSymbols = canvas.AddComponent<InkSymbols>();
  inkSymbols.gameplay = &gp;
  inkSymbols.word = &colorText;
  inkSymbols.wordSymbol = &wordSymbol;
  for (const char* name : art::kSymbols)
    inkSymbols.symbols.push_back(ui::Sprite(name));

  FloatingMessage& message =
      MakeFloater(w, &canvas, "MessageFloater", {0, 10}, 64, {0.6f, 0.6f, 1});
  FloatingMessage& scoreFloater =
      MakeFloater(w, &top, "ScoreFloater", {250, -272}, 56, {0.6f, 0.6f, 1});  // under the timer

  GameObject& gridObject = ui::Node(w, &canvas, "Grid", {0, kGridY}, kGridSize);
  gridObject.AddComponent<UIScaler>();
  gridObject.AddComponent<engine::NumberedKeys>();
  gridObject.AddComponent<KeyHints>();
  GridLayoutGroup& grid = gridObject.AddComponent<GridLayoutGroup>();
  grid.cellSize = kCellSize;
  grid.spacing = kCellSpacing;
  grid.childAlignment = TextAnchor::MiddleCenter;
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;

  gp.ScoreType = &scoreType;
  gp.ScoreValue = &scoreValue;
  gp.TypeText = &typeText;
  gp.ColorText = &colorText;
  gp.timer = &timer;
  gp.floaterColor = style::kDanger;
  gp.scoreFloater = &scoreFloater;
  gp.ColorGrid = &grid;
  gp.ColorCell = [&w](GameObject* parent) -> GameObject& { return MakeCell(w, parent); };
  gp.colorProperties = GamePalette();

  for (GameModeParent* m : modes.all()) {
    m->LivesHolder = &lives;
    m->QuestionsHolder = &questions;
    m->Timer = &timerHolder;
    m->QuestionsCount = &leftCount;
    m->floaterMessage = &message;
  }
  modes.survival.lifeParent = &lifeParent;
  modes.survival.lifeCell = [&w](GameObject* parent) -> GameObject& {
    return LifeMarkerTemplate(w, parent, parent->childCount());
  };
  return pause;
}

// A dimmed, raycast-blocking overlay over the whole canvas.
GameObject& Overlay(World& w, GameObject* parent, const std::string& name) {
  GameObject& overlay = w.CreateObject(name, parent);
  overlay.transform().Stretch();
  overlay.AddComponent<Image>().color = style::kOverlay;
  return overlay;
}

// A dialog box in the middle of its parent that pops in whenever it is shown.
GameObject& DialogBox(World& w, GameObject* parent, Vec2 size, PanelPopUp** popup = nullptr) {
  Image& box = ui::Panel(w, parent, "Box", {0, 0}, size, style::kPanel, style::kRadiusLarge);
  PanelPopUp& pop = box.gameObject().AddComponent<PanelPopUp>();
  pop.OriginalScale = {0.6f, 0.6f, 1};
  pop.NewScale = {1, 1, 1};
  if (popup != nullptr) *popup = &pop;
  return box.gameObject();
}

EndPanel& BuildEndPanel(GameSceneContext& ctx, GameObject& canvas) {
  World& w = ctx.world;
  GameObject& panel = Overlay(w, &canvas, "EndPanel");
  GameObject& box = DialogBox(w, &panel, kEndDialog);
  EndPanel& end = panel.AddComponent<EndPanel>();
  end.endPanel = &panel;
  ui::Label(w, &box, "Title", "Game Over", {0, 610}, {800, 120}, style::kFontHeading, style::kText,
            TextAnchor::MiddleCenter, true);
  constexpr float kRowHeight = 150;
  for (int i = 0; i < 4; ++i) {
    Image& row = ui::Panel(w, &box, "Stat" + std::to_string(i),
                           {0, 380 - kRowHeight * static_cast<float>(i)}, {800, kRowHeight - 20},
                           style::kPanelRaised, style::kRadius);
    GameObject& r = row.gameObject();
    Image& icon = ui::Picture(w, &r, "Icon", {-330, 0}, {90, 90}, "");
    // A clear gap after the badge, which ends at -285.
    Text& type = ui::Label(w, &r, "Type", "", {-70, 0}, {380, 100}, 36, style::kTextMuted,
                           TextAnchor::MiddleLeft);
    Text& value = ui::Label(w, &r, "Value", "", {225, 0}, {310, 100}, 50, style::kText,
                            TextAnchor::MiddleRight, true);
    value.wordWrap = false;
    Stats& stats = r.AddComponent<Stats>();
    stats.Stats_Type = &type;
    stats.Stats_Value = &value;
    stats.Stats_Icon = &icon;
    end.StatsData.push_back(&stats);
  }
  for (const char* name : art::kStatIcons)
    end.StatIcons.push_back(ui::Sprite(name));
  // Measured lines: caption on the left, figure on the right, one per line under the rows.
  constexpr float kMeasuredTop = -200;
  constexpr float kMeasuredHeight = 62;
  const char* const kMeasured[] = {"ExactTime", "MeanReaction", "Interference"};
  for (int i = 0; i < 3; ++i) {
    GameObject& line =
        ui::Node(w, &box, kMeasured[i], {0, kMeasuredTop - kMeasuredHeight * static_cast<float>(i)},
                 {800, kMeasuredHeight - 6});
    Text& caption = ui::Label(w, &line, "Caption", "", {-170, 0}, {460, kMeasuredHeight - 6},
                              style::kFontSmall, style::kTextMuted, TextAnchor::MiddleLeft);
    Text& figure = ui::Label(w, &line, "Figure", "", {230, 0}, {340, kMeasuredHeight - 6},
                             style::kFontSmall, style::kText, TextAnchor::MiddleRight, true);
    caption.wordWrap = figure.wordWrap = false;
    end.MeasuredLines.push_back({&line, &caption, &figure});
  }
  Image& badge = ui::Panel(w, &box, "NewBest", {0, 500}, {360, 70}, style::kAccentWarm, 35);
  ui::Label(w, &badge.gameObject(), "Label", "New best!", {0, 0}, {340, 70}, style::kFontSmall,
            style::kBackground, TextAnchor::MiddleCenter, true);
  badge.gameObject().SetActive(false);
  end.NewBestBadge = &badge.gameObject();
  ui::TextButton(w, &box, "RetryButton", "Retry", {-200, -580}, {360, 140}, ui::PrimaryButton(),
                 [&end] { end.RetryAction(); });
  ui::TextButton(w, &box, "MenuButton", "Menu", {200, -580}, {360, 140}, ui::SecondaryButton(),
                 [&end] { end.CloseEndPanel(); });
  panel.SetActive(false);
  return end;
}

WatchAd& BuildWatchAd(GameSceneContext& ctx, GameObject& canvas, GameplayManager& gp) {
  World& w = ctx.world;
  GameObject& panel = Overlay(w, &canvas, "WatchAdPanel");
  PanelPopUp* pop = nullptr;
  GameObject& box = DialogBox(w, &panel, {900, 1000}, &pop);
  ui::Label(w, &box, "Title", "Out of lives!", {0, 380}, {800, 110}, style::kFontHeading,
            style::kText, TextAnchor::MiddleCenter, true);
  ui::Label(w, &box, "Offer", "Watch an ad to get one life back", {0, 270}, {780, 100},
            style::kFontBody, style::kTextMuted);
  GameObject& timerPanel = ui::Node(w, &box, "TimerPanel", {0, 40}, {700, 300});
  Text& count = ui::Label(w, &timerPanel, "CountDown", "5", {0, 40}, {300, 220}, 180,
                          style::kAccentWarm, TextAnchor::MiddleCenter, true);
  TextAnimate& countAnim = count.gameObject().AddComponent<TextAnimate>();
  countAnim.highlightColor = style::kAccentWarm;
  Image& track = ui::Panel(w, &timerPanel, "Bar", {0, -110}, {600, 26}, style::kTrack, 13);
  Image& bar = ui::Panel(w, &track.gameObject(), "Fill", {0, 0}, {600, 26}, style::kAccentWarm, 13);
  bar.type = ImageType::Filled;
  timerPanel.SetActive(false);
  WatchAd& offer = panel.AddComponent<WatchAd>();
  offer.gameplay = &gp;
  offer.PanelPopUp = pop;
  offer.TimerPanel = &timerPanel;
  offer.TimerCountDown = &countAnim;
  offer.TimerBar = &bar;
  ui::TextButton(w, &box, "WatchButton", "Watch Ad", {0, -230}, {560, 140}, ui::PrimaryButton(),
                 [&offer] { offer.WatchAdButton(); });
  // Closing without an advert ends the game rather than leaving it paused.
  ui::TextButton(w, &box, "CloseButton", "No thanks", {0, -400}, {560, 120}, ui::SecondaryButton(),
                 [&offer, &gp] {
                   offer.CloseAdsPanel();
                   gp.ShowSurvivalEndResult();
                 });
  box.SetActive(false);
  panel.SetActive(false);
  return offer;
}

InGameSetting& BuildPauseMenu(GameSceneContext& ctx, GameObject& canvas, WatchAd& offer,
                              Button& pauseButton) {
  World& w = ctx.world;
  GameObject& menu = Overlay(w, &canvas, "PauseMenu");
  InGameSetting& settings = menu.AddComponent<InGameSetting>();
  pauseButton.onClick.AddPersistentListener([&settings] { settings.PanelStatus(); });
  PanelPopUp* pop = nullptr;
  GameObject& box = DialogBox(w, &menu, {880, 1000}, &pop);
  ui::Label(w, &box, "Title", "Paused", {0, 400}, {700, 110}, style::kFontHeading, style::kText,
            TextAnchor::MiddleCenter, true);
  Image& musicIcon = ui::Picture(w, &box, "MusicIcon", {-340, 230}, {90, 90}, art::kMusicOn);
  Slider& music = ui::MakeSlider(w, &box, "MusicSlider", {60, 230}, {560, 30}, 0, 1, false, 0.6f,
                                 style::kAccent);
  Image& soundIcon = ui::Picture(w, &box, "SoundIcon", {-340, 90}, {90, 90}, art::kSoundOn);
  Slider& sound =
      ui::MakeSlider(w, &box, "SoundSlider", {60, 90}, {560, 30}, 0, 1, false, 1, style::kAccent);
  Image& vibrationIcon =
      ui::Picture(w, &box, "VibrationIcon", {-340, -50}, {90, 90}, art::kVibrationOn);
  Image& switchBack =
      ui::Panel(w, &box, "VibrationSwitch", {0, -50}, {200, 92}, style::kSuccess, 46);
  Image& knob =
      ui::Panel(w, &switchBack.gameObject(), "Knob", {50, -4}, {76, 76}, Color::White(), 38);
  knob.raycastTarget = false;
  Toggle& toggle = switchBack.gameObject().AddComponent<Toggle>();
  toggle.targetGraphic = &switchBack;
  toggle.SetIsOnWithoutNotify(true);
  Button& resume = ui::TextButton(w, &box, "ResumeButton", "Resume", {0, -230}, {560, 130},
                                  ui::PrimaryButton(), [&settings] { settings.PanelStatus(); });
  PauseKeys(resume);
  ui::TextButton(w, &box, "ExitButton", "Leave Match", {0, -390}, {560, 120}, ui::SecondaryButton(),
                 [&settings] { settings.ExitMatch(); });
  settings.musicImage = &musicIcon;
  settings.MusicIcons = {ui::Sprite(art::kMusicOn), ui::Sprite(art::kMusicOff)};
  settings.musicSlider = &music;
  settings.soundImage = &soundIcon;
  settings.SoundIcons = {ui::Sprite(art::kSoundOn), ui::Sprite(art::kSoundOff)};
  settings.soundSlider = &sound;
  ui::ShowsVolume(music, true, &musicIcon, settings.MusicIcons);
  ui::ShowsVolume(sound, false, &soundIcon, settings.SoundIcons);
  settings.exitPanel = pop;
  settings.adPanel = &offer;
  settings.vibrationIcon = &vibrationIcon;
  settings.vibrationBckImage = &switchBack;
  settings.vibrationImage = &knob;
  settings.statusColor = {style::kSuccess, style::kTrack};
  settings.vibrationIconSprites = {ui::Sprite(art::kVibrationOn), ui::Sprite(art::kVibrationOff)};
  settings.vibrationToggle = &toggle;
  menu.SetActive(false);
  AutoPause& away = canvas.AddComponent<AutoPause>();
  away.gameplay = offer.gameplay;
  away.pauseMenu = &settings;
  return settings;
}
}  // namespace

GameCanvas BuildGameCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject& canvas = ui::CanvasRoot(w, "GameCanvas", 10, false);
  canvas.AddComponent<Image>().color = style::kBackground;

  // The question engine and the modes stay active with the scene; they reach into the canvas.
  GameObject& engineObject = w.CreateObject("Gameplay");
  GameplayManager& gp = engineObject.AddComponent<GameplayManager>();
  gp.recorder = &engineObject.AddComponent<TrialRecorder>();
  w.CreateObject("History", &engineObject).AddComponent<PlayerHistory>().recorder = gp.recorder;
  GameObject& modesObject = w.CreateObject("Modes", &engineObject);
  const Modes modes{w.CreateObject("Practice", &modesObject).AddComponent<Practice>(),
                    w.CreateObject("Speed", &modesObject).AddComponent<Speed>(),
                    w.CreateObject("Survival", &modesObject).AddComponent<Survival>()};
  modes.practice.gameMode = GameMode::Practice;
  modes.speed.gameMode = GameMode::Speed;
  modes.survival.gameMode = GameMode::Survival;
  const auto all = modes.all();
  gp.gameModeChilds.assign(all.begin(), all.end());
  for (GameModeSO& so : ctx.tuning)
    gp.gameModeSettings.push_back(&so);

  Button& pause = BuildHud(ctx, canvas, gp, modes);
  EndPanel& end = BuildEndPanel(ctx, canvas);
  WatchAd& offer = BuildWatchAd(ctx, canvas, gp);
  modes.survival.WatchAdPanel = &offer;
  InGameSetting& pauseMenu = BuildPauseMenu(ctx, canvas, offer, pause);
  return {canvas, gp, end, pauseMenu};
}

}  // namespace scenes
