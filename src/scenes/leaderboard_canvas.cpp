// The leaderboard canvas: the two board switches, each board's scrolling list of rows, the
// player's own row pinned under the list, and the loading overlay above the list.
#include "art/badges.h"
#include "art/names.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "leaderboards/button_status.h"
#include "leaderboards/leaderboard_cell.h"
#include "leaderboards/leaderboard_loader.h"
#include "leaderboards/leaderboard_manager.h"
#include "scenes/canvas_parts.h"
#include "scenes/game_scene.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "services/game_settings.h"
#include "shell/game_manager.h"
#include "shell/panel_slide.h"

namespace scenes {

using namespace engine;
using namespace tintrix;

namespace {
// The list is inset by this much on both sides, and the loading overlay and the player's row use
// the same value so that their edges line up.
constexpr float kListMargin = 60;
// Vertical positions here are measured from the canvas centre, up being positive. The list runs
// from 560 down to -410, which makes it 970 high on a canvas 1920 high.
constexpr float kListTop = 560;
constexpr float kListBottom = -410;
constexpr float kRowHeight = 150;
constexpr float kRowGap = 14;
constexpr float kRankWidth = 140;
constexpr float kAvatarSize = 104;
constexpr float kScoreWidth = 230;
constexpr float kSwitchY = 680;
// With centres at -200 and 200, a width of 380 leaves a gap of 20 between the two switches.
constexpr Vec2 kSwitchSize{380, 120};
constexpr float kPlayerRowY = -560;
constexpr Vec2 kLoadMoreSize{520, 110};
constexpr float kRankInset = 10;  // of the rank, or its medal centred in the rank's place
constexpr float kColumnGap = 10;  // between the rank's place and the avatar
constexpr float kNameGap = 20;    // either side of the name
constexpr float kScoreInset = 30;
constexpr Vec2 kTitlePos{0, 820};
constexpr Vec2 kTitle{900, 120};
constexpr float kSwitchX = 200;  // of the two board switches, either side of the centre
// Turns a centre-based y into an inset from the top or bottom edge, as Stretch takes it.
constexpr float kCanvasHalfHeight = 960;
constexpr float kLoadingBelowList = 200;  // the overlay covers the player's row too
constexpr Vec2 kStatusPos{0, 60};
constexpr Vec2 kStatus{820, 300};
constexpr float kStatusMargin = 30;
constexpr Vec2 kLoadingClosePos{0, -200};
constexpr Vec2 kLoadingClose{420, 130};
// Puts the caption's centre at -560 + 112 = -448. Being 50 high it spans -473 to -423, between the
// list's end at -410 and the top of the player's row at -485. Moving any of these means checking
// the other two.
constexpr float kYourPlaceAbove = 112;  // the caption's centre over the player's row
constexpr Vec2 kYourPlace{960, 50};
constexpr float kPlayerRowOutline = 4;
constexpr Vec2 kBackPos{0, -800};
constexpr Vec2 kBackButton{480, 130};

// Pins a child to the left or right edge of its row, vertically centred.
void PinToEdge(GameObject& o, bool left, float inset, Vec2 size) {
  RectTransform& t = o.transform();
  t.anchorMin = t.anchorMax = {left ? 0.0f : 1.0f, 0.5f};
  t.pivot = {left ? 0.0f : 1.0f, 0.5f};
  t.anchoredPosition = {left ? inset : -inset, 0};
  t.sizeDelta = size;
}

// One row: the entry look (rank or medal, avatar, name, two-line score) and the load-more look.
GameObject& LeaderboardRow(World& w, GameObject* parent, const std::string& name) {
  // The width stays 0 here because the row's place decides it: list rows go under a vertical
  // layout group, while the player's row gets stretching anchors from BuildLeaderboardCanvas.
  Image& back = ui::Panel(w, parent, name, {.size = {0, kRowHeight}, .radius = style::kRadius});
  // The background takes no pointer input, so it does not get in the way of what lies behind the
  // row.
  back.raycastTarget = false;
  GameObject& row = back.gameObject();
  LeaderboardCell& cell = row.AddComponent<LeaderboardCell>();

  // All the entry's parts hang under this one object, so the cell can switch the entry look as a
  // whole, apart from the load-more button.
  GameObject& entry = ui::Fill(w, &row, "Entry");
  cell.Entry = &entry;
  cell.Rank = &ui::Label(w, &entry, "Rank", {.bold = true});
  cell.Rank->wordWrap = false;
  PinToEdge(cell.Rank->gameObject(), true, kRankInset, {kRankWidth, kRowHeight});
  // Position, size and medal are placeholders; the next call gives the real place.
  cell.RankIcon = &ui::Picture(w, &entry, "RankIcon", {0, 0}, {0, 0}, art::kMedals[0]);
  // Half the spare width goes on the left, so the medal's centre is at 10 + 140 / 2 = 80, the same
  // as the centre of the rank's box. Rank and medal share this place, so only one of them should
  // be visible at a time.
  PinToEdge(cell.RankIcon->gameObject(), true, kRankInset + (kRankWidth - art::kMedalSize) / 2,
            {art::kMedalSize, art::kMedalSize});
  cell.ProfilePic = &ui::Avatar(w, &entry, "ProfilePic", {0, 0}, kAvatarSize);
  // 10 + 10 + 140 = 160 from the row's left edge.
  constexpr float kAvatarInset = kRankInset + kColumnGap + kRankWidth;
  PinToEdge(cell.ProfilePic->gameObject(), true, kAvatarInset, {kAvatarSize, kAvatarSize});
  cell.Name = &ui::Label(w, &entry, "Name", {.align = TextAnchor::MiddleLeft, .bold = true});
  cell.Name->wordWrap = false;
  // The name takes what the fixed columns leave: it starts at 160 + 104 + 20 = 284 from the left
  // and ends 30 + 230 = 260 from the right, exactly where the score column begins. Only this
  // column changes with the row's width.
  cell.Name->transform().Stretch(kAvatarInset + kAvatarSize + kNameGap, 0,
                                 kScoreInset + kScoreWidth, 0);
  cell.Score = &ui::Label(w, &entry, "Score",
                          {.fontSize = style::kFontSmall,
                           .color = style::kTextMuted,
                           .align = TextAnchor::MiddleRight});
  PinToEdge(cell.Score->gameObject(), false, kScoreInset, {kScoreWidth, kRowHeight});

  // The button is a sibling of the entry, not its child, so it can be shown while the entry is
  // hidden. Its handler keeps a reference to the cell, which lives on the same row.
  Button& more =
      ui::TextButton(w, &row, "LoadMore",
                     {.caption = "Load more", .size = kLoadMoreSize, .style = ui::PrimaryButton()},
                     [&cell] { cell.LoadNewEntries(); });
  cell.LoadMore = &more.gameObject();
  // A new row starts with the entry look.
  cell.LoadMore->SetActive(false);
  return row;
}

// Non-owning pointers to the parts of one board that the LeaderboardManager needs; the objects
// belong to the world.
struct Board {
  GameObject* panel;
  ScrollRect* scroll;
  GameObject* rows;
};

// A board's panel: a masked viewport whose content stacks the rows from the top.
Board BoardPanel(World& w, GameObject& parent, const std::string& name) {
  GameObject& panel = ui::Fill(w, &parent, name);
  // Insets are given as left, bottom, right, top: 60, 960 - 410 = 550, 60 and 960 - 560 = 400.
  // Because they are measured from the edges, the list follows the canvas when its size differs.
  panel.transform().Stretch(kListMargin, kCanvasHalfHeight + kListBottom, kListMargin,
                            kCanvasHalfHeight - kListTop);
  Image& viewport = panel.AddComponent<Image>();
  // Fully transparent, so the panel's background shows between the rows.
  viewport.color = Color::Clear();
  panel.AddComponent<RectMask>();
  ScrollRect& scroll = panel.AddComponent<ScrollRect>();
  GameObject& rows = w.CreateObject("Rows", &panel);
  RectTransform& t = rows.transform();
  // Anchored across the top with the pivot on the top edge, the content is as wide as the viewport
  // and grows downward as rows are added, keeping the first row in place.
  t.anchorMin = {0, 1};
  t.anchorMax = {1, 1};
  t.pivot = {0.5f, 1};
  t.sizeDelta = {0, 0};
  VerticalLayoutGroup& stack = rows.AddComponent<VerticalLayoutGroup>();
  stack.spacing = kRowGap;
  // The height follows the rows, which gives the scroll rect its range: two rows make 2 * 150 + 14
  // = 314.
  stack.fitHeightToChildren = true;
  scroll.content = &rows;
  // The panel itself is the viewport, as it also carries the mask that clips the rows.
  scroll.viewport = &panel;
  return {&panel, &scroll, &rows};
}

// Makes a button and adds the ButtonStatus that holds its two looks, accent with dark text or
// raised panel with normal text. The index tells the switches apart and has to be different for
// each.
ButtonStatus& BoardSwitch(World& w, GameObject& parent, const std::string& name,
                          const std::string& caption, float x, int index,
                          std::function<void()> onClick) {
  Button& b = ui::TextButton(w, &parent, name,
                             {.caption = caption, .pos = {x, kSwitchY}, .size = kSwitchSize},
                             std::move(onClick));
  ButtonStatus& status = b.gameObject().AddComponent<ButtonStatus>();
  status.ButtonIndex = index;
  status.ButtonEnableColor = style::kAccent;
  status.ButtonDisabledColor = style::kPanelRaised;
  status.textEnableColor = style::kBackground;
  status.textDisabledColor = style::kText;
  status.ForLeaderboard = true;
  return status;
}

// The overlay over the list: a status text, and a close button once loading has failed.
LeaderboardLoader& LoadingOverlay(World& w, GameObject& parent) {
  GameObject& overlay = ui::Fill(w, &parent, "LoadingPanel");
  // Same sides and top as the list, but the bottom inset shrinks from 550 to 350. On a canvas 1920
  // high the overlay thus ends at y -610, above the Menu button, whose top is at -735, so leaving
  // the canvas stays possible during loading.
  overlay.transform().Stretch(kListMargin, kCanvasHalfHeight + kListBottom - kLoadingBelowList,
                              kListMargin, kCanvasHalfHeight - kListTop);
  overlay.AddComponent<Image>().color = style::kOverlay;
  overlay.GetComponent<Image>()->cornerRadius = style::kRadiusLarge;
  LeaderboardLoader& loader = overlay.AddComponent<LeaderboardLoader>();
  loader.statusText = &ui::Label(
      w, &overlay, "Status",
      {.pos = kStatusPos, .size = kStatus, .fontSize = style::kFontHeading, .bold = true});
  // The overlay narrows with the list on tall phones; the status follows it.
  ui::SpanWidth(loader.statusText->gameObject(), kStatusMargin);
  // Closing goes through the loader's UpdateLoadingPanel, not by hiding the overlay directly.
  Button& close = ui::TextButton(w, &overlay, "CloseButton",
                                 {.caption = "Close",
                                  .pos = kLoadingClosePos,
                                  .size = kLoadingClose,
                                  .style = ui::PrimaryButton()},
                                 [&loader] { loader.UpdateLoadingPanel(false); });
  loader.closeButton = &close.gameObject();
  // Both the button and the overlay start hidden; the loader holds the pointer it needs to show
  // the button.
  close.gameObject().SetActive(false);
  overlay.SetActive(false);
  return loader;
}
}  // namespace

// Needs ctx.hub.leaderboardManager to be set already, since it is dereferenced without a check.
// Everything the manager works with is filled in here; only the canvas and its slide go back to
// the caller.
LeaderboardCanvas BuildLeaderboardCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject& canvas = ui::CanvasRoot(w, "LeaderboardCanvas", kOverMenuSorting, false);
  GameObject& panel = ui::Fill(w, &canvas, "Panel");
  panel.AddComponent<Image>().color = style::kBackground;
  // The slide sits on the panel inside the canvas, and both are returned because the panel manager
  // registers the canvas while the settings canvas is given the slide.
  PanelSlide& slide = panel.AddComponent<PanelSlide>();
  ui::Label(w, &panel, "Title",
            {.text = "Leaderboards",
             .pos = kTitlePos,
             .size = kTitle,
             .fontSize = style::kFontHeading,
             .bold = true});

  LeaderboardManager& boards = *ctx.hub.leaderboardManager;
  const services::GameSettings& settings = services::GameSettings::Current();
  boards.speedBoardKey = settings.speedBoardKey;
  boards.survivalBoardKey = settings.survivalBoardKey;
  // The manager creates rows through this callback, so it needs no knowledge of their layout. The
  // name comes from the child count before the new row is added: the first is Row0, and a parent
  // with three children gets Row3. A null parent also gives Row0. The world is captured by
  // reference and must outlive the manager's use of the callback.
  boards.LCell = [&w](GameObject* parent) -> GameObject& {
    return LeaderboardRow(w, parent, "Row" + std::to_string(parent ? parent->childCount() : 0));
  };
  // In the manager's terms Level is the speed board, index 0, and Streak is the survival board,
  // index 1. The wiring below has to keep the same pairing, or a switch would load one board and
  // show the other.
  BoardSwitch(w, panel, "SpeedBoardButton", "Speed", -kSwitchX, 0,
              [&boards] { boards.OnLevelRankingLoad(); });
  BoardSwitch(w, panel, "SurvivalBoardButton", "Survival", kSwitchX, 1,
              [&boards] { boards.OnStreakRankingLoad(); });

  const Board speed = BoardPanel(w, panel, "LevelRankingPanel");
  const Board survival = BoardPanel(w, panel, "StreakRankingPanel");
  // Both panels fill the same rectangle, so only one may be active; speed is shown first.
  survival.panel->SetActive(false);
  // Each list reports its scroll position to its own handler, which lets the manager react to the
  // two boards separately.
  speed.scroll->onValueChanged.AddPersistentListener(
      [&boards](Vec2 p) { boards.OnLevelScroll(p); });
  survival.scroll->onValueChanged.AddPersistentListener(
      [&boards](Vec2 p) { boards.OnStreakScroll(p); });
  boards.LevelRankingPanel = speed.panel;
  boards.LevelRankingScrollRect = speed.scroll;
  boards.LevelRankingParent = speed.rows;
  boards.StreakRankingPanel = survival.panel;
  boards.StreakRankingScrollRect = survival.scroll;
  boards.StreakRankingParent = survival.rows;

  ui::Label(w, &panel, "YourEntry",
            {.text = "Your place",
             .pos = {0, kPlayerRowY + kYourPlaceAbove},
             .size = kYourPlace,
             .fontSize = style::kFontSmall,
             .color = style::kTextMuted});
  // Built by the same function as the list rows, so its columns match theirs.
  GameObject& mine = LeaderboardRow(w, &panel, "PlayerInfo");
  RectTransform& pinned = mine.transform();
  pinned.anchorMin = {0, 0.5f};
  pinned.anchorMax = {1, 0.5f};
  pinned.anchoredPosition = {0, kPlayerRowY};
  // With anchors at both sides, sizeDelta.x is added to the parent's width: -120 leaves 60 free on
  // each side, the same as the list.
  pinned.sizeDelta = {-2 * kListMargin, kRowHeight};
  mine.GetComponent<Image>()->color = style::kPanelRaised;
  mine.GetComponent<Image>()->outlineColor = style::kAccent;
  mine.GetComponent<Image>()->outlineWidth = kPlayerRowOutline;
  boards.PlayerInfo = mine.GetComponent<LeaderboardCell>();

  // Stored as the loader component, not as the overlay object.
  boards.LoadingPanel = &LoadingOverlay(w, panel);
  ui::TextButton(w, &panel, "BackButton", {.caption = "Menu", .pos = kBackPos, .size = kBackButton},
                 [&slide] { slide.BackButton(); });
  return {canvas, slide};
}

}  // namespace scenes
