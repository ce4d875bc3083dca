/*
 * Lays out the game's sprites in labelled sections on one sheet of 1080 by 1920 units. A small
 * helper creates each object under a single content node, so scaling that node scales the whole
 * sheet. Its Row method returns the height for the next section, and BuildArtSheet passes this
 * running y from one section to the next. Positions count from the centre with y growing upwards,
 * so y falls on the way down the page.
 */
#include "art/art_sheet.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "art/names.h"
#include "art/theme.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace art {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr float kSheetWidth = 1080;
// Distance between the centres of neighbouring icons. Eleven columns of 74-unit icons span 10 * 96
// + 74 = 1034, which just fits the sheet width.
constexpr float kIconCell = 96;
constexpr float kIconSizeShown = 74;

// Borrows the world, the parent object and the assets by reference, so it must not outlive them.
// Despite its name, the canvas member is whatever parent the caller passes, here the scaled
// content node.
struct Sheet {
  engine::World& world;
  GameObject& canvas;
  const engine::Assets& assets;

  GameObject& Object(const std::string& name, Vec2 at, Vec2 size) {
    GameObject& o = world.CreateObject(name, &canvas);
    o.transform().SetFixed(at, size);
    return o;
  }
  // The name is both the object's name and the key of the sprite. The box is square, and
  // preserveAspect fits art of other proportions inside it. Returning the image lets a caller
  // adjust it further.
  engine::Image& Sprite(const char* name, Vec2 at, float size, Color tint = Color::White()) {
    GameObject& o = Object(name, at, {size, size});
    auto& image = o.AddComponent<engine::Image>();
    image.sprite = assets.sprite(name);
    image.preserveAspect = true;
    image.color = tint;
    image.raycastTarget = false;
    return image;
  }
  void Heading(const std::string& text, float y) {
    GameObject& o = Object("Heading", {0, y}, {1000, 50});
    auto& label = o.AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(theme::kTextCaption);
    label.color = theme::kMuted;
    label.alignment = engine::TextAnchor::MiddleLeft;
    label.raycastTarget = false;
  }
  // A row (or rows) of sprites `cell` apart, centred, `perRow` to a row; returns the next y.
  float Row(const std::vector<const char*>& names, float y, float cell, float size, int perRow,
            Color tint = Color::White()) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int col = static_cast<int>(i) % perRow;
      const int row = static_cast<int>(i) / perRow;
      // Number of items in this row, which is perRow except perhaps in the last one. The 41 icons
      // at 11 to a row leave 41 - 33 = 8 for the fourth row.
      const int inRow = std::min(perRow, static_cast<int>(names.size()) - row * perRow);
      // Centres the row on x = 0 by its own length, so a short last row is centred too: 8 icons 96
      // apart run from -3.5 * 96 = -336 to 336.
      const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * cell;
      Sprite(names[i], {x, y - static_cast<float>(row) * cell}, size, tint);
    }
    // Rounds up: 41 icons at 11 to a row give (41 + 10) / 11 = 4 rows, so a y of 500 becomes 500 -
    // 4 * 96 = 116. An empty list gives no rows and leaves y unchanged.
    const int rows = (static_cast<int>(names.size()) + perRow - 1) / perRow;
    return y - static_cast<float>(rows) * cell;
  }
};

// The order here is the order on the sheet. The list is kept by hand, so a new icon shows up only
// once it is added.
std::vector<const char*> UiIconNames() {
  return {kPause,    kPlay,         kRetry,        kHome,           kBack,           kClose,
          kSettings, kProfile,      kLeaderboard,  kTutorial,       kArrowLeft,      kArrowRight,
          kShare,    kStar,         kModePractice, kModeSpeed,      kModeSurvival,   kTune,
          kWatchAd,  kSpeechBubble, kSparkle,      kCheck,          kLanguage,       kInfo,
          kPrivacy,  kMoreGames,    kCredits,      kSignOut,        kDelete,         kEdit,
          kMail,     kAccount,      kCoin,         kMusicOn,        kMusicOff,       kSoundOn,
          kSoundOff, kVibrationOn,  kVibrationOff, kNotificationOn, kNotificationOff};
}
}  // namespace

void BuildArtSheet(engine::World& world) {
  const engine::Assets& assets = world.engine().assets();
  GameObject& canvas = world.CreateObject("ArtSheet");
  canvas.transform().Stretch();
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::Image>().color = theme::kBackground;
  // Laid out for a 9:16 screen; narrower screens show it whole, smaller.
  GameObject& content = world.CreateObject("Content", &canvas);
  content.transform().SetFixed({0, 0}, {kSheetWidth, 1920});
  // Shrinks but never enlarges: a canvas 810 wide gives 0.75, and one wider than 1080 stays at 1.
  const float scale = std::min(1.0f, world.engine().screen().CanvasSize().x / kSheetWidth);
  content.transform().localScale = {scale, scale, 1};
  Sheet sheet{world, content, assets};

  // The menu background, two tiles wide, behind the title.
  for (int i = 0; i < 3; ++i) {
    // The tiles sit at minus one, zero and plus one period, so neighbouring edges meet at the
    // centre distance that equals their size.
    sheet.Sprite(kMenuPattern, {static_cast<float>(i - 1) * kMenuPatternPeriod, 770},
                 kMenuPatternPeriod);
  }
  sheet.Sprite(kTitleBanner, {0, 770}, 800).preserveAspect = true;
  GameObject& title = sheet.Object("Title", {0, 790}, {800, 160});
  auto& titleText = title.AddComponent<engine::Text>();
  // The last letter carries no colour tag and so takes the label's own colour.
  titleText.SetText(
      "<color=#E69F00>T</color><color=#56B4E9>I</color><color=#009E73>N</color>"
      "<color=#F0E442>T</color><color=#D55E00>R</color><color=#CC79A7>I</color>X");
  titleText.SetFontSize(120);
  titleText.bold = true;
  GameObject& subtitle = sheet.Object("Subtitle", {0, 612}, {800, 60});
  auto& subtitleText = subtitle.AddComponent<engine::Text>();
  subtitleText.SetText("EFFECT");
  subtitleText.SetFontSize(theme::kTextSubtitle * 0.8f);
  subtitleText.bold = true;
  subtitleText.color = theme::kAccent;

  float y = 500;
  sheet.Heading("Icons (tinted by the image colour)", y + 60);
  y = sheet.Row(UiIconNames(), y, kIconCell, kIconSizeShown, 11);

  sheet.Heading("Statistics, lives and medals", y + 40);
  y -= 20;
  // Copied into a vector so that the two hearts can join the same rows. No tint is passed, so the
  // sprites keep the default white.
  std::vector<const char*> coloured(kStatIcons.begin(), kStatIcons.end());
  coloured.push_back(kHeart);
  coloured.push_back(kHeartSlot);
  y = sheet.Row(coloured, y, kIconCell, 88, 10);
  y = sheet.Row({kMedals[0], kMedals[1], kMedals[2]}, y - 10, 150, 120, 3);

  sheet.Heading("Avatars 0 to 13", y + 50);
  std::vector<const char*> avatars(kAvatars.begin(), kAvatars.end());
  // Seven to a row puts the 14 avatars in two rows, each 6 * 140 + 124 = 964 wide.
  y = sheet.Row(avatars, y - 20, 140, 124, 7);

  sheet.Heading("Colour cells (CellFace tinted by each ink)", y + 50);
  const std::array<Color, 8> inks = {theme::kInkOrange, theme::kInkSkyBlue,    theme::kInkGreen,
                                     theme::kInkYellow, theme::kInkVermillion, theme::kInkPink,
                                     theme::kInkWhite,  theme::kInkBlue};
  for (std::size_t i = 0; i < inks.size(); ++i) {
    // The 3.5 is half of 8 - 1 and centres eight cells, from -420 to 420 in steps of 120; it has
    // to change together with the number of inks.
    const float x = (static_cast<float>(i) - 3.5f) * 120;
    sheet.Sprite(kCellFace, {x, y - 30}, 104, inks[i]);
  }
}

}  // namespace art
