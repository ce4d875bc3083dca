/*
 * Draws the white interface icons as SVG text and returns them in three lists of sprite name and
 * picture. A drawing is a function that adds shapes to an Svg it is given; Icon and OffIcon create
 * the canvas, run the drawing and finish the text. This split lets one drawing serve both the on
 * and off form of a switch, and lets small parts such as Shield and Speaker be combined.
 * Coordinates are literals laid out around a centre of 48, so they do not scale if kIconSize
 * changes.
 */
#include "art/icons.h"

#include <cmath>
#include <functional>

#include "art/geometry.h"
#include "art/names.h"
#include "art/svg.h"

namespace art {

namespace {
// Shapes that are outlined through an attribute string repeat #ffffff literally, so changing this
// constant alone would leave them white.
constexpr const char* kInk = "#ffffff";
constexpr float kLine = 8;  // stroke width of line icons

using Draw = std::function<void(Svg&)>;

// The drawing must only add shapes: the canvas is created before it and closed by Finish after it.
std::string Icon(const Draw& draw) {
  Svg svg(kIconSize, kIconSize);
  draw(svg);
  return svg.Finish();
}

// The off form of a switch: the icon dimmed, crossed by a full-strength slash.
std::string OffIcon(const Draw& draw) {
  Svg svg(kIconSize, kIconSize);
  // Opacity is set on the group, not on each shape, so overlapping parts such as a note's stem and
  // head fade as one and show no brighter patches. The closing tag must come before the slash to
  // keep that at full strength.
  svg.Raw("<g opacity='0.45'>");
  draw(svg);
  svg.Raw("</g>");
  svg.Stroke("M16 16 L80 80", kInk, kLine + 1);
  return svg.Finish();
}

void Retry(Svg& s) {
  // Three quarters of a circle, clockwise, ending in an arrowhead.
  const float r = 26;
  // The arc runs clockwise from 20 to -70 degrees, which is 270 degrees of the circle, hence the
  // large-arc flag. The path text repeats the radius as 26 26, so it must be changed together with
  // r.
  s.Stroke("M" + PolarPoint(48, 50, r, 20) + " A26 26 0 1 1 " + PolarPoint(48, 50, r, -70), kInk,
           kLine);
  // The tip lies 16 degrees past the end of the arc, at -54, so that the body of the arrowhead
  // covers the line's end. That puts it near (63.9, 28.2).
  const float tip = -70 + 16;
  s.Path(ArrowHead(48 + (r + 1) * std::cos(tip * 3.14159f / 180),
                   50 + (r + 1) * std::sin(tip * 3.14159f / 180), 30, 22),
         kInk, "stroke='#ffffff' stroke-width='3' stroke-linejoin='round'");
}

void Gear(Svg& s) {
  s.Path(GearPath(48, 48, 40, 30, 12, 8), kInk, "fill-rule='evenodd'");
}

void Trophy(Svg& s) {
  s.Path("M28 16 H68 V38 C68 52 60 62 48 62 C36 62 28 52 28 38 Z", kInk);
  s.Stroke("M28 24 H18 C18 38 24 44 32 46 M68 24 H78 C78 38 72 44 64 46", kInk, 6);
  // The stem starts at y = 60, slightly inside the cup that ends at 62, so no gap shows between
  // them.
  s.Rect(43, 60, 10, 12, 0, kInk);
  s.Rect(28, 72, 40, 11, 4, kInk);
}

void Help(Svg& s) {
  s.Circle(48, 48, 36, "none", "stroke='#ffffff' stroke-width='7'");
  s.Stroke("M36 38 C36 24 60 24 60 38 C60 48 48 48 48 58", kInk, kLine);
  s.Circle(48, 71, 5.5f, kInk);
}

void Share(Svg& s) {
  // The links end inside the discs, which hide the line ends. For example, (62, 29) is about 7.8
  // from the centre (68, 24) of a disc with radius 11.
  s.Stroke("M62 29 L34 44 M34 52 L62 67", kInk, 7);
  s.Circle(68, 24, 11, kInk);
  s.Circle(28, 48, 11, kInk);
  s.Circle(68, 72, 11, kInk);
}

void Target(Svg& s) {
  // The rings cover radii 30.5 to 37.5 and 15.5 to 22.5, leaving gaps of about 8 that keep them
  // apart at small sizes.
  s.Circle(48, 48, 34, "none", "stroke='#ffffff' stroke-width='7'");
  s.Circle(48, 48, 19, "none", "stroke='#ffffff' stroke-width='7'");
  s.Circle(48, 48, 7, kInk);
}

void Lightning(Svg& s) {
  s.Path("M56 10 L22 54 H44 L38 86 L74 38 H52 Z", kInk,
         "stroke='#ffffff' stroke-width='4' stroke-linejoin='round'");
}

// Drawn as an outline because Survival and Privacy place a white glyph inside, which would vanish
// on a filled shield.
void Shield(Svg& s) {
  s.Stroke("M48 12 L78 24 V46 C78 64 66 78 48 86 C30 78 18 64 18 46 V24 Z", kInk, 7);
}

// Scales a heart defined by offsets from (cx, cy), where k = 1 gives a half-width of 16. With cx =
// cy = 48 and k = 1.1, it spans x 30.4 to 65.6 and its lower tip is at y = 48 + 14 × 1.1 = 63.4,
// which fits inside the shield.
void SmallHeart(Svg& s, float cx, float cy, float k) {
  auto x = [&](float v) { return Svg::Num(cx + v * k); };
  auto y = [&](float v) { return Svg::Num(cy + v * k); };
  s.Path("M" + x(0) + " " + y(14) + " C" + x(-6) + " " + y(9) + " " + x(-16) + " " + y(2) + " " +
             x(-16) + " " + y(-6) + " C" + x(-16) + " " + y(-14) + " " + x(-4) + " " + y(-16) +
             " " + x(0) + " " + y(-8) + " C" + x(4) + " " + y(-16) + " " + x(16) + " " + y(-14) +
             " " + x(16) + " " + y(-6) + " C" + x(16) + " " + y(2) + " " + x(6) + " " + y(9) + " " +
             x(0) + " " + y(14) + " Z",
         kInk);
}

void Survival(Svg& s) {
  Shield(s);
  SmallHeart(s, 48, 48, 1.1f);
}

void Tune(Svg& s) {
  // The tracks are dimmed so the knobs, in the same white, still stand out where they lie on top.
  s.Stroke("M16 28 H80 M16 48 H80 M16 68 H80", kInk, 6, "opacity='0.7'");
  s.Circle(34, 28, 9, kInk);
  s.Circle(62, 48, 9, kInk);
  s.Circle(42, 68, 9, kInk);
}

void Film(Svg& s) {
  s.Rect(12, 20, 72, 56, 10, "none", "stroke='#ffffff' stroke-width='7'");
  s.Path("M40 34 L62 48 L40 62 Z", kInk,
         "stroke='#ffffff' stroke-width='3' stroke-linejoin='round'");
  // The two columns of film holes mirror each other: x 19 to 25 on the left and 71 to 77 on the
  // right.
  for (float y : {30.0f, 44.0f, 58.0f}) {
    s.Rect(19, y, 6, 7, 1.5f, kInk);
    s.Rect(71, y, 6, 7, 1.5f, kInk);
  }
}

void Bubble(Svg& s) {
  const std::string body =
      "M22 14 H74 A12 12 0 0 1 86 26 V58 A12 12 0 0 1 74 70 H46 L26 86 V70 H22 A12 12 0 0 1 10 "
      "58 V26 A12 12 0 0 1 22 14 Z";
  // Body and dots form a single path filled by the even-odd rule, so the three dots are real holes
  // and the background shows through them.
  s.Path(body + " " + CirclePath(32, 42, 6) + " " + CirclePath(48, 42, 6) + " " +
             CirclePath(64, 42, 6),
         kInk, "fill-rule='evenodd'");
}

void Sparkle(Svg& s) {
  s.Path("M44 10 C47 36 56 45 82 48 C56 51 47 60 44 86 C41 60 32 51 6 48 C32 45 41 36 44 10 Z",
         kInk);
  s.Path("M78 8 C79 17 82 20 90 21 C82 22 79 25 78 34 C77 25 74 22 66 21 C74 20 77 17 78 8 Z",
         kInk);
}

void Globe(Svg& s) {
  s.Circle(48, 48, 36, "none", "stroke='#ffffff' stroke-width='6'");
  s.Ellipse(48, 48, 15, 36, "none", "stroke='#ffffff' stroke-width='5'");
  // The outer parallels stop where they meet the circle: the end (19, 30) is about 34 from the
  // centre, within the ring's stroke of 33 to 39.
  s.Stroke("M12 48 H84 M19 30 H77 M19 66 H77", kInk, 5);
}

void Info(Svg& s) {
  s.Circle(48, 48, 36, "none", "stroke='#ffffff' stroke-width='7'");
  s.Circle(48, 29, 6, kInk);
  s.Stroke("M48 44 V70", kInk, 9);
}

void Privacy(Svg& s) {
  Shield(s);
  s.Stroke("M34 48 L44 58 L62 38", kInk, 7);
}

void Gamepad(Svg& s) {
  s.Path(
      "M28 28 H68 C80 28 88 40 90 56 C92 70 86 78 78 78 C70 78 66 68 60 64 H36 C30 68 26 78 18 78 "
      "C10 78 4 70 6 56 C8 40 16 28 28 28 Z",
      kInk);
  // Unlike the dots in Bubble, the pad and buttons are painted in a fixed dark colour, not cut
  // out, so they stay dark on any background.
  s.Stroke("M28 44 V58 M21 51 H35", "#10121a", 5);
  s.Circle(64, 46, 4.5f, "#10121a");
  s.Circle(73, 55, 4.5f, "#10121a");
}

void Credits(Svg& s) {
  // The rear figure comes first and is dimmed. Its body is cut away on the right to leave room for
  // the front figure drawn after it.
  s.Circle(34, 34, 13, kInk, "opacity='0.7'");
  s.Path("M10 80 C10 62 20 54 34 54 C40 54 45 56 49 59 C42 65 40 72 40 80 Z", kInk,
         "opacity='0.7'");
  s.Circle(62, 38, 14, kInk);
  s.Path("M36 84 C36 66 46 58 62 58 C78 58 88 66 88 84 Z", kInk);
}

void SignOut(Svg& s) {
  s.Stroke("M46 16 H22 A6 6 0 0 0 16 22 V74 A6 6 0 0 0 22 80 H46", kInk, 7);
  s.Stroke("M38 48 H82 M68 34 L82 48 L68 62", kInk, kLine);
}

void Trash(Svg& s) {
  s.Stroke("M16 26 H80 M38 26 V16 H58 V26", kInk, 7);
  s.Stroke("M25 26 L30 82 H66 L71 26", kInk, 7);
  s.Stroke("M41 40 V68 M55 40 V68", kInk, 6);
}

void Pencil(Svg& s) {
  s.Stroke("M18 78 L22 60 L62 20 L76 34 L36 74 Z M54 28 L68 42", kInk, 7);
}

void Mail(Svg& s) {
  s.Rect(12, 22, 72, 52, 9, "none", "stroke='#ffffff' stroke-width='7'");
  s.Stroke("M16 28 L48 52 L80 28", kInk, 7);
}

void Account(Svg& s) {
  s.Circle(48, 48, 37, "none", "stroke='#ffffff' stroke-width='6'");
  s.Circle(48, 38, 13, kInk);
  s.Path("M24 74 C28 62 36 57 48 57 C60 57 68 62 72 74 C66 80 58 84 48 84 C38 84 30 80 24 74 Z",
         kInk);
}

void Coin(Svg& s) {
  s.Circle(48, 48, 36, "none", "stroke='#ffffff' stroke-width='7'");
  s.Circle(48, 48, 24, "none", "stroke='#ffffff' stroke-width='3' opacity='0.6'");
  // The centre is lowered by 1 because a five-pointed star extends further above its centre than
  // below it.
  s.Path(StarPath(48, 49, 15, 6.5f, 5), kInk);
}

// Switch drawings (used for both forms).
void Music(Svg& s) {
  s.Stroke("M36 68 V24 L74 16 V60", kInk, 7);
  // Each head sits 9 left of and 1 below the foot of its stem, (36, 68) and (74, 60), and turns
  // about its own centre. Moving a stem means changing both the ellipse's centre and its rotation
  // centre.
  s.Ellipse(27, 69, 12, 9.5f, kInk, "transform='rotate(-20 27 69)'");
  s.Ellipse(65, 61, 12, 9.5f, kInk, "transform='rotate(-20 65 61)'");
}

// Kept apart from SoundWaves so the muted icon can put a cross where the waves would be.
void Speaker(Svg& s) {
  s.Path("M14 36 H30 L52 18 V78 L30 60 H14 Z", kInk,
         "stroke='#ffffff' stroke-width='4' stroke-linejoin='round'");
}

void SoundWaves(Svg& s) {
  s.Stroke("M63 36 C69 42 69 54 63 60 M72 27 C83 38 83 58 72 69", kInk, 6);
}

void Vibration(Svg& s) {
  s.Rect(32, 14, 32, 68, 8, "none", "stroke='#ffffff' stroke-width='7'");
  s.Stroke("M20 34 L13 41 L20 48 L13 55 L20 62 M76 34 L83 41 L76 48 L83 55 L76 62", kInk, 5);
}

void Bell(Svg& s) {
  s.Path("M48 14 C34 14 26 26 26 40 V56 L17 68 H79 L70 56 V40 C70 26 62 14 48 14 Z", kInk);
  s.Circle(48, 78, 8, kInk);
}
}  // namespace

// Shapes that differ by outline, not only by size: filled, so they read small beside a word.
std::vector<std::pair<std::string, std::string>> SymbolIcons() {
  // Each drawing belongs to the kSymbols entry with the same index, so both orders must change
  // together.
  return {
      {kSymbols[0], Icon([](Svg& s) { s.Circle(48, 48, 36, kInk); })},
      {kSymbols[1], Icon([](Svg& s) { s.Path("M48 10 L88 82 H8 Z", kInk); })},
      {kSymbols[2], Icon([](Svg& s) { s.Rect(14, 14, 68, 68, 4, kInk); })},
      {kSymbols[3], Icon([](Svg& s) { s.Path("M48 6 L90 48 L48 90 L6 48 Z", kInk); })},
      {kSymbols[4], Icon([](Svg& s) { s.Path(StarPath(48, 52, 44, 19, 5), kInk); })},
      {kSymbols[5],
       Icon([](Svg& s) { s.Path("M36 8 H60 V36 H88 V60 H60 V88 H36 V60 H8 V36 H36 Z", kInk); })},
      {kSymbols[6],
       Icon([](Svg& s) { s.Circle(48, 48, 32, "none", "stroke='#ffffff' stroke-width='16'"); })},
      {kSymbols[7], Icon([](Svg& s) {
         s.Path(
             "M48 86 C20 64 6 50 6 32 C6 18 17 8 29 8 C38 8 45 13 48 20 C51 13 58 8 67 8 "
             "C79 8 90 18 90 32 C90 50 76 64 48 86 Z",
             kInk);
       })},
      {kSymbols[8],
       Icon([](Svg& s) { s.Path("M60 8 A40 40 0 1 0 88 66 A32 32 0 1 1 60 8 Z", kInk); })},
      {kSymbols[9], Icon([](Svg& s) {
         // Three equal bars with gaps of 7 between them, since each is 18 high and they start 25
         // apart.
         s.Rect(8, 14, 80, 18, 4, kInk);
         s.Rect(8, 39, 80, 18, 4, kInk);
         s.Rect(8, 64, 80, 18, 4, kInk);
       })},
  };
}

std::vector<std::pair<std::string, std::string>> UiIcons() {
  return {
      {kPause, Icon([](Svg& s) {
         s.Rect(25, 18, 17, 60, 6, kInk);
         s.Rect(54, 18, 17, 60, 6, kInk);
       })},
      {kPlay, Icon([](Svg& s) {
         // The triangle's box is right of the middle, but its centroid is at x = (32 + 78 + 32) /
         // 3, about 47.3, so it looks centred. The stroke rounds the corners and adds 4 on every
         // side.
         s.Path("M32 18 L78 48 L32 78 Z", kInk,
                "stroke='#ffffff' stroke-width='8' stroke-linejoin='round'");
       })},
      {kRetry, Icon(Retry)},
      {kHome, Icon([](Svg& s) {
         s.Stroke("M14 46 L48 17 L82 46", kInk, kLine);
         s.Stroke("M25 39 V80 H71 V39", kInk, 7);
         s.Rect(41, 56, 14, 24, 3, kInk);
       })},
      {kBack, Icon([](Svg& s) {
         s.Stroke("M38 26 L18 46 L38 66 M18 46 H60 A18 18 0 0 1 60 82 H48", kInk, kLine);
       })},
      {kClose, Icon([](Svg& s) { s.Stroke("M24 24 L72 72 M72 24 L24 72", kInk, 10); })},
      {kSettings, Icon(Gear)},
      {kProfile, Icon([](Svg& s) {
         s.Circle(48, 32, 17, kInk);
         s.Path("M16 84 C16 62 30 54 48 54 C66 54 80 62 80 84 Z", kInk);
       })},
      {kLeaderboard, Icon(Trophy)},
      {kTutorial, Icon(Help)},
      {kArrowLeft, Icon([](Svg& s) { s.Stroke("M76 48 H22 M44 24 L20 48 L44 72", kInk, 9); })},
      {kArrowRight, Icon([](Svg& s) { s.Stroke("M20 48 H74 M52 24 L76 48 L52 72", kInk, 9); })},
      {kShare, Icon(Share)},
      {kStar, Icon([](Svg& s) {
         // The rounded stroke blunts the tips, unlike the sharp star among the symbols.
         s.Path(StarPath(48, 51, 40, 17, 5), kInk,
                "stroke='#ffffff' stroke-width='5' stroke-linejoin='round'");
       })},
      {kModePractice, Icon(Target)},
      {kModeSpeed, Icon(Lightning)},
      {kModeSurvival, Icon(Survival)},
      {kTune, Icon(Tune)},
      {kWatchAd, Icon(Film)},
      {kSpeechBubble, Icon(Bubble)},
      {kSparkle, Icon(Sparkle)},
      {kCheck, Icon([](Svg& s) { s.Stroke("M18 50 L39 71 L78 28", kInk, 11); })},
      {kLanguage, Icon(Globe)},
      {kInfo, Icon(Info)},
      {kPrivacy, Icon(Privacy)},
      {kMoreGames, Icon(Gamepad)},
      {kCredits, Icon(Credits)},
      {kSignOut, Icon(SignOut)},
      {kDelete, Icon(Trash)},
      {kEdit, Icon(Pencil)},
      {kMail, Icon(Mail)},
      {kAccount, Icon(Account)},
      {kCoin, Icon(Coin)},
  };
}

std::vector<std::pair<std::string, std::string>> SwitchIcons() {
  // Most off forms pass the same drawing to OffIcon, so an edit to that drawing updates both
  // states. Sound is the exception and needs its two entries kept in step by hand.
  return {
      {kMusicOn, Icon(Music)},
      {kMusicOff, OffIcon(Music)},
      {kSoundOn, Icon([](Svg& s) {
         Speaker(s);
         SoundWaves(s);
       })},
      // Muted: the speaker with a cross instead of its waves.
      {kSoundOff, Icon([](Svg& s) {
         Speaker(s);
         s.Stroke("M62 37 L82 59 M82 37 L62 59", kInk, 7);
       })},
      {kVibrationOn, Icon(Vibration)},
      {kVibrationOff, OffIcon(Vibration)},
      {kNotificationOn, Icon(Bell)},
      {kNotificationOff, OffIcon(Bell)},
  };
}

}  // namespace art
