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
constexpr int kGameSorting = 10;  // over the menu, under the canvases over it
// The top bar: the pause button, the questions left or the lives, and the score.
constexpr float kTopBarHeight = 220;
constexpr Vec2 kTopBar{1040, kTopBarHeight};
constexpr Vec2 kPausePos{-440, 0};
constexpr float kPauseButton = 130;
constexpr float kCounterX = -60;  // the questions left, or the lives in their place
constexpr float kQuestionsWidth = 300;
constexpr float kLivesWidth = 400;
constexpr float kLivesHeight = 120;
constexpr float kScoreX = 250;
constexpr float kScoreWidth = 360;
// A caption over a counting figure, as the score and the questions left show them.
constexpr float kCaptionY = 36;
constexpr float kCaptionHeight = 70;
constexpr float kFigureY = -34;
constexpr float kFigureHeight = 90;
constexpr float kFigureFont = 76;
// The question: instruction, the word on its panel, and the timer bar under the top bar.
constexpr float kTimerY = -250;  // from the top, just under the top bar
constexpr Vec2 kTimerSize{900, 26};
constexpr float kTypeTextY = 470;
constexpr Vec2 kTypeText{900, 120};
constexpr Vec2 kWordPanelSize{920, 280};
// The panel spans 60 to 340, between the instruction, whose lower edge is at 410, and the grid,
// whose top edge is at 0.
constexpr float kWordPanelY = 200;
constexpr float kWordFont = 140;
constexpr Vec2 kInkSymbol{84, 84};
// Floating messages: the verdict in the middle, the points under the score.
constexpr Vec2 kFloater{700, 140};
constexpr Vec2 kMessagePos{0, 10};
constexpr float kMessageFont = 64;
// Measured from the centre of the top bar, which lies 110 below the canvas top, so the floater's
// centre is 382 down. Being 140 tall, it starts at 312, clear of the timer bar, which ends at 263.
constexpr Vec2 kScoreFloaterPos{kScoreX, -272};  // under the timer
constexpr float kScoreFloaterFont = 56;
// MakeFloater uses this both as the message's first scale and as the floater's originalSize, so
// the two agree.
constexpr Vec3 kFloaterRestScale{0.6f, 0.6f, 1};
// The grid of cells.
constexpr float kGridY = -380;
// Room for four columns and three rows of cells: 4 * 220 + 3 * 32 is 976 wide, and 3 * 220 + 2 *
// 32 is 724 high. Larger cells or gaps need a larger grid or fewer cells.
constexpr Vec2 kGridSize{1000, 760};
constexpr Vec2 kCellSize{220, 220};
constexpr Vec2 kCellSpacing{32, 32};
constexpr float kCellRadius = 40;
constexpr Vec2 kCellSymbol{96, 96};
constexpr float kKeyHint = 52;
// On a 220 cell the badge's centre lands at (-76, 76). With half the badge being 26, that leaves 8
// to the cell's left and top edges.
constexpr float kKeyHintInset = 34;  // of the badge's centre from the cell's top left corner
constexpr float kKeyHintFont = 34;
constexpr int kLifeMarkers = 3;
constexpr float kLifeSpacing = 110;
constexpr Vec2 kLifeSize{84, 84};
// The dialogs over the game.
// The end panel also shows what the game measured, under its statistics.
constexpr Vec2 kEndDialog{900, 1420};
constexpr Vec2 kDialogButton{360, 140};
// Buttons 360 wide at -200 and 200 leave a gap of 40 between them and end at 380, inside the
// dialog's half width of 450.
constexpr float kDialogButtonX = 200;  // of a pair of buttons, either side of the centre
// The end panel's rows of statistics and, under them, the lines of what the game measured.
constexpr float kEndTitleY = 610;
constexpr Vec2 kEndTitle{800, 120};
constexpr int kStatRows = 4;
// The four rows are centred at 380, 230, 80 and -70. The last one ends at -135, which leaves room
// for the first measured line, whose top is at -172.
constexpr float kStatTop = 380;
constexpr float kStatHeight = 150;  // a row's step; the rows are a gap less tall
constexpr float kStatGap = 20;
constexpr float kStatWidth = 800;
constexpr Vec2 kStatIconPos{-330, 0};
constexpr Vec2 kStatIcon{90, 90};
constexpr Vec2 kStatTypePos{-70, 0};  // a clear gap after the badge, which ends at -285
constexpr Vec2 kStatType{380, 100};
constexpr float kStatTypeFont = 36;
constexpr Vec2 kStatValuePos{225, 0};
constexpr Vec2 kStatValue{310, 100};
constexpr float kStatValueFont = 50;
constexpr float kMeasuredTop = -200;
// The three lines are centred at -200, -262 and -324. The last ends at -352, well above the
// buttons, which start at -510.
constexpr float kMeasuredHeight = 62;  // a line's step; the lines are a gap less tall
constexpr float kMeasuredGap = 6;
constexpr float kMeasuredCaptionX = -170;
constexpr float kMeasuredCaptionWidth = 460;
// The caption spans -400 to 60 and the figure 60 to 400, so together they fill the 800 wide line
// and meet without overlapping. Change one width and the other has to follow.
constexpr float kMeasuredFigureX = 230;
constexpr float kMeasuredFigureWidth = 340;
// The badge spans 465 to 535, in the strip between the title, which ends at 550, and the first row
// of statistics, which starts at 445.
constexpr Vec2 kNewBestPos{0, 500};
constexpr Vec2 kNewBest{360, 70};
constexpr float kNewBestTextWidth = 340;
constexpr float kEndButtonsY = -580;
// The extra-life offer: its countdown and bar, the watch and close buttons.
constexpr Vec2 kOfferDialog{900, 1000};
constexpr Vec2 kOfferTitlePos{0, 380};
constexpr Vec2 kDialogTitle{800, 110};
constexpr Vec2 kOfferTextPos{0, 270};
constexpr Vec2 kOfferText{780, 100};
constexpr Vec2 kCountdownPanelPos{0, 40};
constexpr Vec2 kCountdownPanel{700, 300};
// This and the bar's position are measured from the centre of the countdown panel, not of the
// dialog. The figure spans -70 to 150 there, and the bar lies below it, around -110.
constexpr Vec2 kCountdownPos{0, 40};
constexpr Vec2 kCountdown{300, 220};
constexpr float kCountdownFont = 180;
constexpr Vec2 kCountdownBarPos{0, -110};
constexpr Vec2 kCountdownBar{600, 26};
constexpr float kWideButtonWidth = 560;
constexpr Vec2 kWatchPos{0, -230};
constexpr Vec2 kWatchButton{kWideButtonWidth, 140};
constexpr Vec2 kNoThanksPos{0, -400};
constexpr Vec2 kNoThanksButton{kWideButtonWidth, 120};
// The pause menu: rows of icon and control, then resume and leave.
constexpr Vec2 kPauseDialog{880, 1000};
constexpr Vec2 kPauseTitlePos{0, 400};
constexpr Vec2 kPauseTitle{700, 110};
constexpr float kPauseRowTop = 230;
constexpr float kPauseRowGap = 140;
constexpr float kPauseIconX = -340;
constexpr Vec2 kPauseIcon{90, 90};
// The slider spans -220 to 340, to the right of the icon, which ends at -295.
constexpr float kPauseSliderX = 60;
constexpr Vec2 kPauseSlider{560, 30};
constexpr Vec2 kResumePos{0, -230};
constexpr Vec2 kResumeButton{kWideButtonWidth, 130};
constexpr Vec2 kLeavePos{0, -390};
constexpr Vec2 kLeaveButton{kWideButtonWidth, 120};

// The three mode objects, one per GameMode.
struct Modes {
  // References, so the struct can only be made once all three components exist. The world's
  // objects hold the components; copying this struct copies no mode.
  Practice& practice;
  Speed& speed;
  Survival& survival;

  // The order here becomes the order of the question engine's gameModeChilds, as BuildGameCanvas
  // fills that list from it.
  std::array<GameModeParent*, 3> all() const { return {&practice, &speed, &survival}; }
};

GameObject& TopAnchored(World& w, GameObject* parent, const std::string& name, float y, Vec2 size) {
  GameObject& o = ui::Node(w, parent, name, {0, y}, size);
  // With both anchors on the middle of the top edge, y counts down from that edge as a negative
  // number. The element keeps its distance from the top on tall screens, where one anchored to the
  // centre would drift away from it.
  o.transform().anchorMin = o.transform().anchorMax = {0.5f, 1};
  return o;
}

// Space and P pause and resume.
void PauseKeys(Button& button) {
  // Put on both the top bar's pause button and the menu's Resume button. Both of them call
  // PanelStatus, so the same keys work from either side.
  auto& keys = button.gameObject().AddComponent<engine::KeyShortcut>();
  keys.key = engine::Key::Space;
  keys.alternate = engine::Key::P;
}

// The cell template: a rounded face that presses and flips.
GameObject& MakeCell(World& w, GameObject* parent) {
  GameObject& o = w.CreateObject("Cell", parent);
  // Sets a size but no position, as the grid's layout group places its children.
  o.transform().sizeDelta = kCellSize;
  Image& face = o.AddComponent<Image>();
  face.sprite = ui::Sprite(art::kCellFace);
  // The cell's picture brings its own shape, so the corners are rounded here just when there is no
  // picture and the face is a plain rectangle.
  face.cornerRadius = face.sprite ? 0 : kCellRadius;
  CellPop& pop = o.AddComponent<CellPop>();
  ColorCell& cell = o.AddComponent<ColorCell>();
  cell.cellAnimate = &pop;
  cell.ImageRef = &face;
  Button& button = o.AddComponent<Button>();
  button.targetGraphic = &face;
  button.pressedColor = Color::White();  // the press animation is the feedback
  // The listener holds the cell by reference. That works because the button and the cell are
  // components of the same object.
  button.onClick.AddPersistentListener([&cell] { cell.SendColorOnClick(); });
  // The colour's symbol, shown by InkSymbols with the Symbols setting on.
  Image& symbol = ui::Panel(w, &o, "Symbol",
                            {.size = kCellSymbol, .color = style::kBackground.WithAlpha(0.6f)});
  // The symbol lies over the face, so it must let presses through or a press on it would not reach
  // the cell's button.
  symbol.raycastTarget = false;
  symbol.gameObject().SetActive(false);
  // The answer key's badge, shown by the grid's KeyHints while the keyboard is in use.
  Image& badge =
      ui::Panel(w, &o, "KeyHint",
                {.pos = {-kCellSize.x / 2 + kKeyHintInset, kCellSize.y / 2 - kKeyHintInset},
                 .size = {kKeyHint, kKeyHint},
                 .color = style::kBackground.WithAlpha(0.7f),
                 .radius = kKeyHint / 2});
  // As with the symbol, neither the badge nor its label may take presses meant for the cell.
  badge.raycastTarget = false;
  ui::Label(w, &badge.gameObject(), "Label",
            {.size = {kKeyHint, kKeyHint}, .fontSize = kKeyHintFont, .bold = true})
      .raycastTarget = false;
  badge.gameObject().SetActive(false);
  // The cell is returned with its symbol and badge hidden; its colour is not chosen here.
  return o;
}

// A floating message: a holder that stays active and the popping text inside it.
FloatingMessage& MakeFloater(World& w, GameObject* parent, const std::string& name, Vec2 pos,
                             float fontSize) {
  GameObject& holder = ui::Node(w, parent, name, pos, kFloater);
  // Same size as the holder and centred in it, so scaling the message leaves the holder's place
  // and size alone.
  GameObject& pop = ui::Node(w, &holder, "Message", {0, 0}, kFloater);
  pop.transform().localScale = kFloaterRestScale;
  CanvasGroup& group = pop.AddComponent<CanvasGroup>();
  group.alpha = 0;
  // The floaters appear over the playing area, so a message on show must not swallow presses meant
  // for what lies under it.
  group.blocksRaycasts = false;
  Text& text = ui::Label(w, &pop, "Text", {.size = kFloater, .fontSize = fontSize, .bold = true});
  pop.SetActive(false);
  // The component goes on the holder rather than on the message it switches. On the message it
  // would become inactive together with it.
  FloatingMessage& floater = holder.AddComponent<FloatingMessage>();
  floater.FloatTransform = &pop;
  floater.messageTextUI = &text;
  floater.canvasGroup = &group;
  floater.originalSize = kFloaterRestScale;
  return floater;
}

// Used in two ways: BuildLives makes the first markers with it, and Survival's lifeCell makes
// further ones. The index sets the name, the place and the cellId, so it has to be unique under
// one parent.
GameObject& LifeMarkerTemplate(World& w, GameObject* parent, int index) {
  // The indexes 0, 1 and 2 land at -110, 0 and 110, centred as a group of three. An index of 3
  // lands at 220, so extra markers extend the row to the right and don't recentre it.
  GameObject& o = ui::Node(
      w, parent, "Life" + std::to_string(index),
      {(static_cast<float>(index) - (kLifeMarkers - 1) / 2.0f) * kLifeSpacing, 0}, kLifeSize);
  Image& heart = o.AddComponent<Image>();
  heart.sprite = ui::Sprite(art::kHeart);
  heart.color = heart.sprite ? Color::White() : style::kDanger;
  // Without the heart picture the marker is a disc: a radius of 42 on a square of 84.
  heart.cornerRadius = heart.sprite ? 0 : kLifeSize.x / 2;
  heart.raycastTarget = false;
  CanvasGroup& group = o.AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  LifeCell& life = o.AddComponent<LifeCell>();
  life.canvasGroup = &group;
  life.cellId = index;
  return o;
}

// What the heads-up display hands to the question engine and the modes.
struct Hud {
  // The pointers are null until the matching Build function has run. BuildHud therefore runs all
  // of those before it calls WireGameplay and WireModes, which copy the pointers without checking
  // them.
  Button* pause = nullptr;
  Text* scoreType = nullptr;
  Text* scoreValue = nullptr;
  GameObject* questions = nullptr;
  Counting* questionsLeft = nullptr;
  GameObject* lives = nullptr;
  GameObject* lifeParent = nullptr;
  GameObject* timerHolder = nullptr;
  Slider* timer = nullptr;
  Text* typeText = nullptr;
  Text* colorText = nullptr;
  FloatingMessage* message = nullptr;
  FloatingMessage* scoreFloater = nullptr;
  GridLayoutGroup* grid = nullptr;
};

// Makes a figure count up to each new value it is given.
Counting& CountsUp(Text& figure) {
  Counting& counting = figure.gameObject().AddComponent<Counting>();
  counting.Text = &figure;
  // Has to match the size the label was made with. Both callers make their figure with
  // kFigureFont; one with another size would need its own value here.
  counting.originalFontSize = kFigureFont;
  return counting;
}

void BuildScore(World& w, GameObject& top, Hud& hud) {
  // The caption and the figure share their centre and width and are both aligned right, so their
  // right edges line up at 430 whatever the number of digits.
  hud.scoreType = &ui::Label(w, &top, "ScoreType",
                             {.text = "Score :",
                              .pos = {kScoreX, kCaptionY},
                              .size = {kScoreWidth, kCaptionHeight},
                              .fontSize = style::kFontSmall,
                              .color = style::kTextMuted,
                              .align = TextAnchor::MiddleRight});
  hud.scoreValue = &ui::Label(w, &top, "ScoreValue",
                              {.text = "0",
                               .pos = {kScoreX, kFigureY},
                               .size = {kScoreWidth, kFigureHeight},
                               .fontSize = kFigureFont,
                               .align = TextAnchor::MiddleRight,
                               .bold = true});
  CountsUp(*hud.scoreValue);
}

void BuildQuestionsLeft(World& w, GameObject& top, Hud& hud) {
  // The caption and the figure sit under a holder of their own, so that a mode can show or hide
  // both with one switch.
  GameObject& questions =
      ui::Node(w, &top, "QuestionsHolder", {kCounterX, 0}, {kQuestionsWidth, kTopBarHeight});
  ui::Label(w, &questions, "Caption",
            {.text = "Left",
             .pos = {0, kCaptionY},
             .size = {kQuestionsWidth, kCaptionHeight},
             .fontSize = style::kFontSmall,
             .color = style::kTextMuted});
  Text& left = ui::Label(w, &questions, "QuestionsLeft",
                         {.text = "20",
                          .pos = {0, kFigureY},
                          .size = {kQuestionsWidth, kFigureHeight},
                          .fontSize = kFigureFont,
                          .bold = true});
  hud.questions = &questions;
  // Keeps the Counting rather than the text, since that is what the modes take as their
  // QuestionsCount.
  hud.questionsLeft = &CountsUp(left);
}

// Survival's lives, in the place of the questions left.
void BuildLives(World& w, GameObject& top, Hud& hud) {
  GameObject& lives =
      ui::Node(w, &top, "LivesHolder", {kCounterX, 0}, {kLivesWidth, kTopBarHeight});
  GameObject& lifeParent = ui::Node(w, &lives, "Lives", {0, 0}, {kLivesWidth, kLivesHeight});
  // Indexes are given in order from 0, the same numbering that Survival's lifeCell continues by
  // counting the children of this parent.
  for (int i = 0; i < kLifeMarkers; ++i)
    LifeMarkerTemplate(w, &lifeParent, i);
  // The lives lie at the same x as the questions left, so the two must not be shown together. The
  // questions are the ones visible at first.
  lives.SetActive(false);
  hud.lives = &lives;
  hud.lifeParent = &lifeParent;
}

GameObject& BuildTopBar(World& w, GameObject& canvas, Hud& hud) {
  // The bar's centre is half its height below the canvas top, so its upper edge meets the edge of
  // the canvas.
  GameObject& top = TopAnchored(w, &canvas, "TopBar", -kTopBarHeight / 2, kTopBar);
  // Keeps the bar's centre 110 below the top when a narrow screen shrinks it. Otherwise an aspect
  // of 0.45 would multiply the distance by 0.8 and move the centre to 88.
  top.AddComponent<UIScaler>().adjustPosition = false;
  // The button gets no action yet because the pause menu does not exist at this point.
  // BuildPauseMenu adds the listener once it does.
  hud.pause =
      &ui::IconButton(w, &top, "PauseButton",
                      {.sprite = art::kPause, .pos = kPausePos, .diameter = kPauseButton}, nullptr);
  PauseKeys(*hud.pause);
  BuildScore(w, top, hud);
  BuildQuestionsLeft(w, top, hud);
  BuildLives(w, top, hud);
  return top;
}

void BuildTimer(World& w, GameObject& canvas, Hud& hud) {
  hud.timerHolder = &TopAnchored(w, &canvas, "Timer", kTimerY, kTimerSize);
  Slider& timer = ui::MakeSlider(w, hud.timerHolder, "TimerBar",
                                 {.size = kTimerSize, .value = 1, .fill = style::kAccentWarm});
  // The slider serves as a progress bar: the player can't drag it, its handle is hidden, and the
  // white disabledColor keeps the disabled state from tinting it.
  timer.interactable = false;
  timer.disabledColor = Color::White();
  timer.handleRect->SetActive(false);
  hud.timer = &timer;
}

// The instruction and the colour word on its panel, with the ink's symbol for the Symbols setting.
void BuildQuestion(World& w, GameObject& canvas, GameplayManager& gp, Hud& hud) {
  // Starts empty, as does the word below; both texts are handed to the question engine.
  hud.typeText = &ui::Label(w, &canvas, "TypeText",
                            {.text = "",
                             .pos = {0, kTypeTextY},
                             .size = kTypeText,
                             .fontSize = style::kFontHeading,
                             .bold = true});
  hud.typeText->gameObject().AddComponent<TextAnimate>();
  Image& wordPanel = ui::Panel(w, &canvas, "WordPanel",
                               {.pos = {0, kWordPanelY},
                                .size = kWordPanelSize,
                                .color = kWordBackground,
                                .radius = style::kRadiusLarge});
  // Scaling the panel scales the word and its symbol too, as they are its descendants. Its
  // position shrinks as well: at an aspect of 0.45, y goes from 200 to 160.
  wordPanel.gameObject().AddComponent<UIScaler>();
  Text& colorText =
      ui::Label(w, &wordPanel.gameObject(), "ColorText",
                {.text = "", .size = kWordPanelSize, .fontSize = kWordFont, .bold = true});
  colorText.gameObject().AddComponent<TextAnimate>();
  // A child of the word rather than of the panel, so it moves and scales with the word when that
  // is animated.
  Image& wordSymbol = ui::Panel(w, &colorText.gameObject(), "InkSymbol",
                                {.size = kInkSymbol, .color = style::kText});
  wordSymbol.raycastTarget = false;
  wordSymbol.gameObject().SetActive(false);
  InkSymbols& inkSymbols = canvas.AddComponent<InkSymbols>();
  inkSymbols.gameplay = &gp;
  inkSymbols.word = &colorText;
  inkSymbols.wordSymbol = &wordSymbol;
  // Keeps the order of the names, and adds an entry even for a picture that isn't found, so an
  // index into the names is also an index into the sprites.
  for (const char* name : art::kSymbols)
    inkSymbols.symbols.push_back(ui::Sprite(name));
  hud.colorText = &colorText;
}

GridLayoutGroup& BuildGrid(World& w, GameObject& canvas) {
  GameObject& gridObject = ui::Node(w, &canvas, "Grid", {0, kGridY}, kGridSize);
  // Shrinks the cells by scaling the whole grid, so the cell size and spacing below can stay fixed
  // on narrow screens.
  gridObject.AddComponent<UIScaler>();
  gridObject.AddComponent<engine::NumberedKeys>();
  gridObject.AddComponent<KeyHints>();
  GridLayoutGroup& grid = gridObject.AddComponent<GridLayoutGroup>();
  grid.cellSize = kCellSize;
  grid.spacing = kCellSpacing;
  grid.childAlignment = TextAnchor::MiddleCenter;
  // The columns are the fixed dimension, so adding cells adds rows and the grid grows in height.
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  return grid;
}

void WireGameplay(World& w, GameplayManager& gp, const Hud& hud) {
  // Copies the pointers one by one because the Hud is a local of BuildHud and is gone once that
  // returns. The elements themselves live on in the world.
  gp.ScoreType = hud.scoreType;
  gp.ScoreValue = hud.scoreValue;
  gp.TypeText = hud.typeText;
  gp.ColorText = hud.colorText;
  gp.timer = hud.timer;
  gp.floaterColor = style::kDanger;
  gp.scoreFloater = hud.scoreFloater;
  gp.ColorGrid = hud.grid;
  // Makes a new cell under the given parent on each call. It holds the world by reference, so it
  // must not be called after the world is gone.
  gp.ColorCell = [&w](GameObject* parent) -> GameObject& { return MakeCell(w, parent); };
  gp.colorProperties = GamePalette();
}

void WireModes(World& w, const Modes& modes, const Hud& hud) {
  // All three modes get the same elements, not copies. What one mode shows, hides or writes is
  // what the next one finds, so a mode can't count on the state set up here.
  for (GameModeParent* m : modes.all()) {
    m->LivesHolder = hud.lives;
    m->QuestionsHolder = hud.questions;
    m->Timer = hud.timerHolder;
    m->QuestionsCount = hud.questionsLeft;
    m->floaterMessage = hud.message;
  }
  modes.survival.lifeParent = hud.lifeParent;
  modes.survival.lifeCell = [&w](GameObject* parent) -> GameObject& {
    // The children are counted before the new marker is added, so with three already there it gets
    // index 3 and is named Life3.
    return LifeMarkerTemplate(w, parent, parent->childCount());
  };
}

Button& BuildHud(GameSceneContext& ctx, GameObject& canvas, GameplayManager& gp,
                 const Modes& modes) {
  World& w = ctx.world;
  Hud hud;
  // Built first because the score floater below is made a child of the bar, which also makes it
  // shrink with the bar.
  GameObject& top = BuildTopBar(w, canvas, hud);
  BuildTimer(w, canvas, hud);
  BuildQuestion(w, canvas, gp, hud);
  hud.message = &MakeFloater(w, &canvas, "MessageFloater", kMessagePos, kMessageFont);
  hud.scoreFloater = &MakeFloater(w, &top, "ScoreFloater", kScoreFloaterPos, kScoreFloaterFont);
  hud.grid = &BuildGrid(w, canvas);
  WireGameplay(w, gp, hud);
  WireModes(w, modes, hud);
  // Handed back because the pause button still lacks its action, which BuildPauseMenu adds.
  return *hud.pause;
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
  Image& box = ui::Panel(w, parent, "Box", {.size = size, .radius = style::kRadiusLarge});
  PanelPopUp& pop = box.gameObject().AddComponent<PanelPopUp>();
  // The box pops from 0.6 of its size to its full size.
  pop.OriginalScale = {0.6f, 0.6f, 1};
  pop.NewScale = {1, 1, 1};
  // Callers that control the pop themselves ask for it here; the end panel passes nothing and
  // leaves it to the box.
  if (popup != nullptr) *popup = &pop;
  return box.gameObject();
}

float PauseRowY(int row) {
  // Rows 0, 1 and 2 lie at 230, 90 and -50. Row 2 is the last that fits, as the Resume button
  // starts at -165.
  return kPauseRowTop - kPauseRowGap * static_cast<float>(row);
}

// One statistic of the end panel: its icon, what it is and its value.
Stats& StatRow(World& w, GameObject& box, int i) {
  Image& row = ui::Panel(w, &box, "Stat" + std::to_string(i),
                         {.pos = {0, kStatTop - kStatHeight * static_cast<float>(i)},
                          .size = {kStatWidth, kStatHeight - kStatGap},
                          .color = style::kPanelRaised,
                          .radius = style::kRadius});
  GameObject& r = row.gameObject();
  Image& icon = ui::Picture(w, &r, "Icon", kStatIconPos, kStatIcon, "");
  Text& type = ui::Label(w, &r, "Type",
                         {.pos = kStatTypePos,
                          .size = kStatType,
                          .fontSize = kStatTypeFont,
                          .color = style::kTextMuted,
                          .align = TextAnchor::MiddleLeft});
  Text& value = ui::Label(w, &r, "Value",
                          {.pos = kStatValuePos,
                           .size = kStatValue,
                           .fontSize = kStatValueFont,
                           .align = TextAnchor::MiddleRight,
                           .bold = true});
  // Keeps a long value on one line, as the row has no height for a second.
  value.wordWrap = false;
  Stats& stats = r.AddComponent<Stats>();
  stats.Stats_Type = &type;
  stats.Stats_Value = &value;
  stats.Stats_Icon = &icon;
  return stats;
}

// A measured line: caption on the left, figure on the right.
EndPanel::MeasuredLine MakeMeasuredLine(World& w, GameObject& box, const char* name, int i) {
  // The lines are 56 tall on a step of 62, which leaves the gap of 6 between them.
  constexpr float kHeight = kMeasuredHeight - kMeasuredGap;
  GameObject& line =
      ui::Node(w, &box, name, {0, kMeasuredTop - kMeasuredHeight * static_cast<float>(i)},
               {kStatWidth, kHeight});
  Text& caption = ui::Label(w, &line, "Caption",
                            {.pos = {kMeasuredCaptionX, 0},
                             .size = {kMeasuredCaptionWidth, kHeight},
                             .fontSize = style::kFontSmall,
                             .color = style::kTextMuted,
                             .align = TextAnchor::MiddleLeft});
  Text& figure = ui::Label(w, &line, "Figure",
                           {.pos = {kMeasuredFigureX, 0},
                            .size = {kMeasuredFigureWidth, kHeight},
                            .fontSize = style::kFontSmall,
                            .align = TextAnchor::MiddleRight,
                            .bold = true});
  caption.wordWrap = figure.wordWrap = false;
  // The line itself is returned along with its two texts, so a whole line can be hidden as well as
  // filled.
  return {&line, &caption, &figure};
}

EndPanel& BuildEndPanel(GameSceneContext& ctx, GameObject& canvas) {
  World& w = ctx.world;
  GameObject& panel = Overlay(w, &canvas, "EndPanel");
  GameObject& box = DialogBox(w, &panel, kEndDialog);
  // The component sits on the overlay that it also gets as its endPanel, so hiding that panel
  // makes the component inactive too.
  EndPanel& end = panel.AddComponent<EndPanel>();
  end.endPanel = &panel;
  ui::Label(w, &box, "Title",
            {.text = "Game Over",
             .pos = {0, kEndTitleY},
             .size = kEndTitle,
             .fontSize = style::kFontHeading,
             .bold = true});
  // Added from top to bottom, so an index in StatsData is the row's place on the panel, counted
  // from 0.
  for (int i = 0; i < kStatRows; ++i)
    end.StatsData.push_back(&StatRow(w, box, i));
  for (const char* name : art::kStatIcons)
    end.StatIcons.push_back(ui::Sprite(name));
  // The order fixes both a line's place on the panel and its index in MeasuredLines. The strings
  // become object names, and the loop's limit has to match their number.
  const char* const kMeasured[] = {"ExactTime", "MeanReaction", "Interference"};
  for (int i = 0; i < 3; ++i)
    end.MeasuredLines.push_back(MakeMeasuredLine(w, box, kMeasured[i], i));
  Image& badge = ui::Panel(w, &box, "NewBest",
                           {.pos = kNewBestPos,
                            .size = kNewBest,
                            .color = style::kAccentWarm,
                            .radius = kNewBest.y / 2});
  ui::Label(w, &badge.gameObject(), "Label",
            {.text = "New best!",
             .size = {kNewBestTextWidth, kNewBest.y},
             .fontSize = style::kFontSmall,
             .color = style::kBackground,
             .bold = true});
  // Hidden to begin with and handed to the end panel, so a result without a new best needs no
  // extra step.
  badge.gameObject().SetActive(false);
  end.NewBestBadge = &badge.gameObject();
  ui::TextButton(w, &box, "RetryButton",
                 {.caption = "Retry",
                  .pos = {-kDialogButtonX, kEndButtonsY},
                  .size = kDialogButton,
                  .style = ui::PrimaryButton()},
                 [&end] { end.RetryAction(); });
  ui::TextButton(w, &box, "MenuButton",
                 {.caption = "Menu", .pos = {kDialogButtonX, kEndButtonsY}, .size = kDialogButton},
                 [&end] { end.CloseEndPanel(); });
  panel.SetActive(false);
  return end;
}

WatchAd& BuildWatchAd(GameSceneContext& ctx, GameObject& canvas, GameplayManager& gp) {
  World& w = ctx.world;
  GameObject& panel = Overlay(w, &canvas, "WatchAdPanel");
  // DialogBox fills this in. The offer needs it below to control the box separately from the
  // overlay.
  PanelPopUp* pop = nullptr;
  GameObject& box = DialogBox(w, &panel, kOfferDialog, &pop);
  ui::Label(w, &box, "Title",
            {.text = "Out of lives!",
             .pos = kOfferTitlePos,
             .size = kDialogTitle,
             .fontSize = style::kFontHeading,
             .bold = true});
  ui::Label(w, &box, "Offer",
            {.text = "Watch an ad to get one life back",
             .pos = kOfferTextPos,
             .size = kOfferText,
             .color = style::kTextMuted});
  GameObject& timerPanel = ui::Node(w, &box, "TimerPanel", kCountdownPanelPos, kCountdownPanel);
  Text& count = ui::Label(w, &timerPanel, "CountDown",
                          {.text = "5",
                           .pos = kCountdownPos,
                           .size = kCountdown,
                           .fontSize = kCountdownFont,
                           .color = style::kAccentWarm,
                           .bold = true});
  TextAnimate& countAnim = count.gameObject().AddComponent<TextAnimate>();
  // The same colour as the label's own, so a highlight leaves the countdown's colour as it is.
  countAnim.highlightColor = style::kAccentWarm;
  Image& track = ui::Panel(w, &timerPanel, "Bar",
                           {.pos = kCountdownBarPos,
                            .size = kCountdownBar,
                            .color = style::kTrack,
                            .radius = kCountdownBar.y / 2});
  Image& bar = ui::Panel(
      w, &track.gameObject(), "Fill",
      {.size = kCountdownBar, .color = style::kAccentWarm, .radius = kCountdownBar.y / 2});
  // A filled image draws a part of itself, so the bar can run down without a change to its size or
  // its place on the track.
  bar.type = ImageType::Filled;
  // Hidden to begin with and handed to the offer as its TimerPanel; the countdown figure and the
  // bar go with it.
  timerPanel.SetActive(false);
  WatchAd& offer = panel.AddComponent<WatchAd>();
  offer.gameplay = &gp;
  offer.PanelPopUp = pop;
  offer.TimerPanel = &timerPanel;
  offer.TimerCountDown = &countAnim;
  offer.TimerBar = &bar;
  ui::TextButton(
      w, &box, "WatchButton",
      {.caption = "Watch Ad", .pos = kWatchPos, .size = kWatchButton, .style = ui::PrimaryButton()},
      [&offer] { offer.WatchAdButton(); });
  // Closing without an advert ends the game rather than leaving it paused.
  ui::TextButton(w, &box, "CloseButton",
                 {.caption = "No thanks", .pos = kNoThanksPos, .size = kNoThanksButton},
                 [&offer, &gp] {
                   // The offer is closed first, so that the end result does not come up while the
                   // offer is still open.
                   offer.CloseAdsPanel();
                   gp.ShowSurvivalEndResult();
                 });
  // The box and the overlay are switched off separately, so showing the overlay alone dims the
  // screen but leaves the box hidden until it is activated as well.
  box.SetActive(false);
  panel.SetActive(false);
  return offer;
}

InGameSetting& BuildPauseMenu(GameSceneContext& ctx, GameObject& canvas, WatchAd& offer,
                              Button& pauseButton) {
  World& w = ctx.world;
  GameObject& menu = Overlay(w, &canvas, "PauseMenu");
  InGameSetting& settings = menu.AddComponent<InGameSetting>();
  // Completes the button that BuildTopBar left without an action. Resume below calls the same
  // method, so opening and closing share one path.
  pauseButton.onClick.AddPersistentListener([&settings] { settings.PanelStatus(); });
  PanelPopUp* pop = nullptr;
  GameObject& box = DialogBox(w, &menu, kPauseDialog, &pop);
  ui::Label(w, &box, "Title",
            {.text = "Paused",
             .pos = kPauseTitlePos,
             .size = kPauseTitle,
             .fontSize = style::kFontHeading,
             .bold = true});
  Image& musicIcon =
      ui::Picture(w, &box, "MusicIcon", {kPauseIconX, PauseRowY(0)}, kPauseIcon, art::kMusicOn);
  Slider& music =
      ui::MakeSlider(w, &box, "MusicSlider",
                     {.pos = {kPauseSliderX, PauseRowY(0)}, .size = kPauseSlider, .value = 0.6f});
  Image& soundIcon =
      ui::Picture(w, &box, "SoundIcon", {kPauseIconX, PauseRowY(1)}, kPauseIcon, art::kSoundOn);
  Slider& sound =
      ui::MakeSlider(w, &box, "SoundSlider",
                     {.pos = {kPauseSliderX, PauseRowY(1)}, .size = kPauseSlider, .value = 1});
  Image& vibrationIcon = ui::Picture(w, &box, "VibrationIcon", {kPauseIconX, PauseRowY(2)},
                                     kPauseIcon, art::kVibrationOn);
  ui::SwitchParts vibration = ui::SwitchFace(w, &box, "VibrationSwitch", {0, PauseRowY(2)}, true);
  Button& resume = ui::TextButton(
      w, &box, "ResumeButton",
      {.caption = "Resume", .pos = kResumePos, .size = kResumeButton, .style = ui::PrimaryButton()},
      [&settings] { settings.PanelStatus(); });
  // The menu's overlay blocks touches to the pause button under it, so the keys need a button
  // inside the menu as well.
  PauseKeys(resume);
  ui::TextButton(w, &box, "ExitButton",
                 {.caption = "Leave Match", .pos = kLeavePos, .size = kLeaveButton},
                 [&settings] { settings.ExitMatch(); });
  settings.musicImage = &musicIcon;
  // Each pair of icons, as well as the pair in statusColor, lists the on state first and the off
  // state second. Swapping one pair would show the wrong state for that control alone.
  settings.MusicIcons = {ui::Sprite(art::kMusicOn), ui::Sprite(art::kMusicOff)};
  settings.musicSlider = &music;
  settings.soundImage = &soundIcon;
  settings.SoundIcons = {ui::Sprite(art::kSoundOn), ui::Sprite(art::kSoundOff)};
  settings.soundSlider = &sound;
  // Has to come after the icon lists are filled, as they are passed on here. The flag tells the
  // two sliders apart: true for music, false for sound.
  ui::ShowsVolume(music, true, &musicIcon, settings.MusicIcons);
  ui::ShowsVolume(sound, false, &soundIcon, settings.SoundIcons);
  // The menu gets the box's popup, while its component sits on the overlay around the box.
  settings.exitPanel = pop;
  settings.adPanel = &offer;
  settings.vibrationIcon = &vibrationIcon;
  settings.vibrationBckImage = vibration.track;
  settings.vibrationImage = vibration.knob;
  settings.statusColor = {style::kSuccess, style::kTrack};
  settings.vibrationIconSprites = {ui::Sprite(art::kVibrationOn), ui::Sprite(art::kVibrationOff)};
  settings.vibrationToggle = vibration.toggle;
  menu.SetActive(false);
  // Put on the canvas and not on the menu, which is inactive during play; a component there would
  // not be running when it is needed.
  AutoPause& away = canvas.AddComponent<AutoPause>();
  // Takes the question engine from the offer, so the offer must have been wired before this
  // function is called.
  away.gameplay = offer.gameplay;
  away.pauseMenu = &settings;
  return settings;
}
}  // namespace

GameCanvas BuildGameCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject& canvas = ui::CanvasRoot(w, "GameCanvas", kGameSorting, false);
  canvas.AddComponent<Image>().color = style::kBackground;

  // The question engine and the modes stay active with the scene; they reach into the canvas.
  GameObject& engineObject = w.CreateObject("Gameplay");
  GameplayManager& gp = engineObject.AddComponent<GameplayManager>();
  gp.recorder = &engineObject.AddComponent<TrialRecorder>();
  // The history shares the question engine's recorder, so the recorder has to be created first.
  w.CreateObject("History", &engineObject).AddComponent<PlayerHistory>().recorder = gp.recorder;
  GameObject& modesObject = w.CreateObject("Modes", &engineObject);
  const Modes modes{w.CreateObject("Practice", &modesObject).AddComponent<Practice>(),
                    w.CreateObject("Speed", &modesObject).AddComponent<Speed>(),
                    w.CreateObject("Survival", &modesObject).AddComponent<Survival>()};
  modes.practice.gameMode = GameMode::Practice;
  modes.speed.gameMode = GameMode::Speed;
  modes.survival.gameMode = GameMode::Survival;
  // Held in a variable because all() returns a new array on each call; begin and end taken from
  // two calls would belong to different arrays.
  const auto all = modes.all();
  gp.gameModeChilds.assign(all.begin(), all.end());
  // Stores pointers to the entries in the context, not copies. The entries must outlive the
  // question engine and stay where they are in memory.
  for (GameModeSO& so : ctx.tuning)
    gp.gameModeSettings.push_back(&so);

  // The order of these steps matters: the offer needs the question engine, Survival needs the
  // offer, and the pause menu needs both the offer and the pause button.
  Button& pause = BuildHud(ctx, canvas, gp, modes);
  EndPanel& end = BuildEndPanel(ctx, canvas);
  WatchAd& offer = BuildWatchAd(ctx, canvas, gp);
  modes.survival.WatchAdPanel = &offer;
  InGameSetting& pauseMenu = BuildPauseMenu(ctx, canvas, offer, pause);
  // The result holds references to objects in the world, so it must not be used after the scene's
  // objects are destroyed.
  return {canvas, gp, end, pauseMenu};
}

}  // namespace scenes
