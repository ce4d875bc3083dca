/*
 * Builds the coloured badges, medals and life markers as SVG text and pairs each with its sprite
 * name. Every picture starts with its own Svg, declares its gradients, adds shapes from back to
 * front and ends with Finish, so no state passes between calls. Badge and Medal hold the frame
 * that a set has in common, while the lists supply colours and a glyph. Names and drawings of
 * badges and medals are matched by array index alone, so reordering kStatIcons or kMedals moves
 * pictures to other names without a compile error.
 */
#include "art/badges.h"

#include <functional>

#include "art/geometry.h"
#include "art/names.h"
#include "art/svg.h"

namespace art {

namespace {
// At namespace scope, the glyph lambdas can use it without a capture. Attribute strings spell out
// #ffffff themselves and do not follow a change here.
constexpr const char* kWhite = "#ffffff";
// Shared by the full heart and the empty slot, so their outlines coincide when one replaces the
// other. It spans x 10 to 86 and y 13 to 84.
constexpr const char* kHeartPath =
    "M48 84 C40 78 10 60 10 36 C10 22 21 13 33 13 C40 13 45 17 48 23 C51 17 56 13 63 13 C75 13 "
    "86 22 86 36 C86 60 56 78 48 84 Z";

// A round badge in two tones of one colour with a white glyph on it.
std::string Badge(const std::string& light, const std::string& dark,
                  const std::function<void(Svg&)>& glyph) {
  Svg s(kBadgeSize, kBadgeSize);
  // The gradient ends match the top and bottom of the disc: 48 - 44 = 4 and 48 + 44 = 92.
  s.LinearGradient("g", 0, 4, 0, 92, {{0, light}, {1, dark}});
  s.Circle(48, 48, 44, "url(#g)");
  // This ring covers radii 39.5 to 42.5, which leaves a thin rim of plain disc outside it.
  s.Circle(48, 48, 41, "none", "stroke='#ffffff' stroke-opacity='0.25' stroke-width='3'");
  // Drawn last to lie above the disc and ring. The glyph must hold a callable, since calling an
  // empty std::function throws.
  glyph(s);
  return s.Finish();
}

std::string Medal(const std::string& light, const std::string& dark, const std::string& ribbon,
                  const std::string& ribbonDark, const std::string& digit) {
  Svg s(kMedalSize, kMedalSize);
  s.LinearGradient("m", 30, 44, 98, 118, {{0, light}, {1, dark}});
  // The two ribbon tails mirror each other about x = 64, for example 28 and 100. The darker one
  // comes second and covers the lighter where they cross.
  s.Polygon({28, 2, 54, 2, 72, 50, 46, 50}, ribbon);
  s.Polygon({100, 2, 74, 2, 56, 50, 82, 50}, ribbonDark);
  // The disc must follow the ribbons: its top is at y = 82 - 40 = 42, so it hides their lower ends
  // at y = 50.
  s.Circle(64, 82, 40, "url(#m)");
  s.Circle(64, 82, 31, "none", "stroke='#ffffff' stroke-opacity='0.45' stroke-width='4'");
  s.Path("M38 66 C46 52 62 48 76 52 C62 54 50 60 42 72 Z", "#ffffff", "opacity='0.35'");
  // The digit is path data rather than text, so no font is needed, and it reuses the darker medal
  // tone.
  s.Stroke(digit, dark, 9);
  return s.Finish();
}
}  // namespace

std::vector<std::pair<std::string, std::string>> StatIcons() {
  // The star's centre is 3 below the middle because its lower tips reach less far than its top
  // one: 51 - 27 = 24 above, about 51 + 21.8 = 72.8 below.
  return {
      {kStatIcons[0],
       Badge("#5FB8FF", "#2F78D6", [](Svg& s) { s.Path(StarPath(48, 51, 27, 11.5f, 5), kWhite); })},
      {kStatIcons[1], Badge("#FFD45E", "#E09A12",
                            [](Svg& s) {
                              s.Path("M22 64 L17 30 L36 45 L48 22 L60 45 L79 30 L74 64 Z", kWhite,
                                     "stroke='#ffffff' stroke-width='3' stroke-linejoin='round'");
                              s.Rect(22, 68, 52, 8, 3, kWhite);
                            })},
      {kStatIcons[2],
       Badge("#4FE08F", "#1E9E58", [](Svg& s) { s.Stroke("M26 50 L42 66 L70 32", kWhite, 10); })},
      {kStatIcons[3], Badge("#A99BFF", "#6B58E0",
                            [](Svg& s) {
                              s.Circle(34, 34, 8, "none", "stroke='#ffffff' stroke-width='6'");
                              s.Circle(62, 62, 8, "none", "stroke='#ffffff' stroke-width='6'");
                              s.Stroke("M66 26 L30 70", kWhite, 7);
                            })},
      {kStatIcons[4], Badge("#FF9B52", "#E0561C",
                            [](Svg& s) {
                              s.Path(
                                  "M48 14 C57 29 70 38 70 56 C70 70 60 80 48 80 C36 80 26 70 26 "
                                  "56 C26 46 32 39 37 33 C38 42 42 47 47 47 C44 35 45 24 48 14 Z",
                                  kWhite);
                              // The inner flame is painted over the white one, not cut out. Its
                              // orange is a literal, so it needs its own edit if the badge tones
                              // change.
                              s.Path(
                                  "M48 50 C54 57 58 61 58 67 C58 73 54 77 48 77 C42 77 38 73 38 "
                                  "67 C38 61 43 56 48 50 Z",
                                  "#FF8A3D");
                            })},
      {kStatIcons[5], Badge("#3FD6CF", "#168F8A",
                            [](Svg& s) {
                              s.Rect(41, 14, 14, 8, 3, kWhite);
                              s.Circle(48, 54, 26, "none", "stroke='#ffffff' stroke-width='7'");
                              // Both hands start at (48, 54), the centre of the ring above, and
                              // must move with it.
                              s.Stroke("M48 54 V38 M48 54 L58 61", kWhite, 6);
                            })},
      {kStatIcons[6], Badge("#FF85BE", "#C93D84",
                            [](Svg& s) {
                              s.Stroke("M28 18 H68 M28 78 H68", kWhite, 7);
                              s.Stroke(
                                  "M33 20 C33 38 48 42 48 48 C48 54 33 58 33 76 M63 20 C63 "
                                  "38 48 42 48 48 C48 54 63 58 63 76",
                                  kWhite, 6);
                              s.Path("M38 74 C40 64 46 60 48 60 C50 60 56 64 58 74 Z", kWhite);
                              s.Path("M40 30 H56 C54 36 50 39 48 40 C46 39 42 36 40 30 Z", kWhite);
                            })},
  };
}

std::vector<std::pair<std::string, std::string>> Medals() {
  return {
      {kMedals[0], Medal("#FFE27A", "#C98A0A", "#FF5C6C", "#C93348", "M58 70 L67 63 V101")},
      {kMedals[1], Medal("#F2F5FA", "#8E9AAB", "#5B8CFF", "#3557C7",
                         "M52 72 C52 60 76 60 76 71 C76 82 53 90 53 100 H77")},
      {kMedals[2], Medal("#F5B784", "#A8592A", "#3DDC84", "#1E9E58",
                         "M53 64 H75 L63 78 C75 78 78 86 76 92 C72 102 57 101 53 95")},
  };
}

std::vector<std::pair<std::string, std::string>> LifeMarkers() {
  Svg heart(kBadgeSize, kBadgeSize);
  heart.LinearGradient("h", 0, 12, 0, 86, {{0, "#FF7A88"}, {1, "#E0304A"}});
  heart.Path(kHeartPath, "url(#h)");
  heart.Path(kHeartPath, "none", "stroke='#ffffff' stroke-opacity='0.3' stroke-width='3'");
  heart.Ellipse(31, 31, 10, 7, kWhite, "opacity='0.55' transform='rotate(-35 31 31)'");

  // The slot has no gradient, only a faint fill and outline, so whatever lies behind it shows
  // through.
  Svg slot(kBadgeSize, kBadgeSize);
  slot.Path(kHeartPath, "#ffffff",
            "fill-opacity='0.08' stroke='#ffffff' stroke-opacity='0.3' stroke-width='4'");
  return {{kHeart, heart.Finish()}, {kHeartSlot, slot.Finish()}};
}

}  // namespace art
