/*
 * Draws the fourteen player avatars as SVG text, with one function for each animal or creature.
 * Each starts from Frame, which gives a 256 by 256 drawing with a shaded disc, adds its shapes,
 * and ends with Finish, which returns the text. Later shapes cover earlier ones, so the order of
 * calls decides what is visible. Shared helpers draw eyes, mouths and cheeks around the vertical
 * centre line, and AvatarSvgs gathers the results in a fixed order.
 */
#include "art/avatars.h"

#include <functional>

#include "art/svg.h"

namespace art {

namespace {
constexpr const char* kDark = "#1E1B2E";
// The middle of the 256-unit drawing. Helpers place pairs at this value plus and minus a gap,
// while shapes written out by hand mirror x as 256 - x, like 52 and 204 in the fox's ears.
constexpr float kCx = 128;

// Background disc and the frame every avatar shares.
Svg Frame(const std::string& light, const std::string& dark) {
  Svg s(256, 256);
  // The gradient's centre lies at y = 96, above the disc's centre at 128, so the light colour sits
  // in the upper part. Every avatar uses the same id, so each has to stay an SVG document of its
  // own; merged into one, they would share a single gradient.
  s.RadialGradient("bg", 128, 96, 170, {{0, light}, {1, dark}});
  s.Circle(128, 128, 128, "url(#bg)");
  return s;
}

// The highlight sits up and to the left of the given centre. Its farthest point is about 0.35 *
// 1.41 + 0.32 = 0.81 of r away, so it stays inside a round eye of radius r.
void Glint(Svg& s, float x, float y, float r) {
  s.Circle(x - r * 0.35f, y - r * 0.35f, r * 0.32f, "#FFFFFF");
}

// The gap is measured from the centre line to each eye: the fox's 34 puts the eyes at x = 94 and
// 162.
void DotEyes(Svg& s, float y, float gap, float r) {
  for (float side : {-1.0f, 1.0f}) {
    s.Circle(kCx + side * gap, y, r, kDark);
    Glint(s, kCx + side * gap, y, r);
  }
}

void BigEyes(Svg& s, float y, float gap, float r, const char* iris) {
  for (float side : {-1.0f, 1.0f}) {
    s.Circle(kCx + side * gap, y, r, "#FFFFFF");
    // Iris, pupil and highlight move 2 units right and down in both eyes, so both look the same
    // way; mirroring the shift would make them squint. With the cat's r of 17, the iris radius is
    // about 9.9 and the pupil's 5.1.
    s.Circle(kCx + side * gap + 2, y + 2, r * 0.58f, iris);
    s.Circle(kCx + side * gap + 2, y + 2, r * 0.3f, kDark);
    Glint(s, kCx + side * gap + 2, y + 2, r * 0.5f);
  }
}

void Smile(Svg& s, float y, float w, const char* color = kDark) {
  // A quadratic curve reaches only half the depth of its control point. For the fox, w = 14 puts
  // that point 12.6 below y, so the mouth dips by 6.3.
  s.Stroke("M" + Svg::Num(kCx - w) + " " + Svg::Num(y) + " Q" + Svg::Num(kCx) + " " +
               Svg::Num(y + w * 0.9f) + " " + Svg::Num(kCx + w) + " " + Svg::Num(y),
           color, 7);
}

void Cheeks(Svg& s, float y, float gap, const char* color = "#FF7A9A") {
  // The cheeks are partly transparent and tint what lies beneath, so they must come after the
  // face.
  s.Ellipse(kCx - gap, y, 13, 8, color, "opacity='0.55'");
  s.Ellipse(kCx + gap, y, 13, 8, color, "opacity='0.55'");
}

void Whiskers(Svg& s, float y) {
  // Only the heights follow y; the x values are fixed and mirrored, 40 to 82 on the left and 216
  // to 174 on the right. For y = 176 the upper whisker runs from 170 to 176 and the lower from 186
  // to 182, so they spread outwards.
  s.Stroke("M40 " + Svg::Num(y - 6) + " L82 " + Svg::Num(y) + " M40 " + Svg::Num(y + 10) + " L82 " +
               Svg::Num(y + 6) + " M216 " + Svg::Num(y - 6) + " L174 " + Svg::Num(y) + " M216 " +
               Svg::Num(y + 10) + " L174 " + Svg::Num(y + 6),
           "#FFFFFF", 4, "opacity='0.8'");
}

std::string Fox() {
  Svg s = Frame("#FFD9A8", "#F0944A");
  // The ears come before the head, whose circle then hides their lower corners and leaves just the
  // tips showing.
  s.Polygon({52, 40, 108, 84, 60, 120}, "#E8661E");
  s.Polygon({204, 40, 148, 84, 196, 120}, "#E8661E");
  s.Polygon({62, 58, 96, 86, 66, 108}, "#FFE3C8");
  s.Polygon({194, 58, 160, 86, 190, 108}, "#FFE3C8");
  s.Circle(128, 142, 84, "#F27A2E");
  s.Path(
      "M56 150 C70 196 108 222 128 222 C148 222 186 196 200 150 C172 160 150 170 128 196 C106 "
      "170 84 160 56 150 Z",
      "#FFF4E8");
  DotEyes(s, 132, 34, 11);
  s.Ellipse(128, 176, 12, 9, kDark);
  Smile(s, 192, 14);
  return s.Finish();
}

std::string Cat() {
  Svg s = Frame("#D8DEEA", "#8C96AC");
  s.Polygon({50, 48, 104, 80, 58, 126}, "#5E6680");
  s.Polygon({206, 48, 152, 80, 198, 126}, "#5E6680");
  s.Polygon({62, 66, 92, 84, 66, 110}, "#FF9CB8");
  s.Polygon({194, 66, 164, 84, 190, 110}, "#FF9CB8");
  s.Circle(128, 144, 82, "#6E7791");
  s.Path("M88 60 L96 92 M128 56 V90 M168 60 L160 92", "none",
         "stroke='#565E76' stroke-width='9' stroke-linecap='round'");
  BigEyes(s, 138, 32, 17, "#8FE07A");
  s.Polygon({118, 168, 138, 168, 128, 180}, "#FF9CB8");
  s.Stroke("M108 188 Q118 198 128 186 Q138 198 148 188", kDark, 5);
  Whiskers(s, 176);
  return s.Finish();
}

std::string Bear() {
  Svg s = Frame("#E9D2B4", "#A8784E");
  // Each ear's centre is about 98 units from the head's. The head, with radius 86, is painted
  // later and covers about 18 units of each ear, which joins them without a gap.
  s.Circle(62, 72, 30, "#7A4E2C");
  s.Circle(194, 72, 30, "#7A4E2C");
  s.Circle(62, 72, 15, "#C99670");
  s.Circle(194, 72, 15, "#C99670");
  s.Circle(128, 144, 86, "#8D5B34");
  s.Ellipse(128, 182, 42, 32, "#D9B08A");
  DotEyes(s, 134, 32, 10);
  s.Ellipse(128, 168, 14, 10, kDark);
  s.Stroke("M128 178 V190 M114 192 Q128 204 142 192", kDark, 5);
  return s.Finish();
}

std::string Panda() {
  Svg s = Frame("#D6F2E2", "#5FBF8C");
  s.Circle(60, 70, 30, "#232330");
  s.Circle(196, 70, 30, "#232330");
  s.Circle(128, 144, 86, "#FAFAFA");
  // The rotation names the ellipse's own centre, so the patch tilts in place. Moving a patch means
  // changing the coordinates in both places.
  s.Ellipse(92, 136, 24, 30, "#232330", "transform='rotate(-25 92 136)'");
  s.Ellipse(164, 136, 24, 30, "#232330", "transform='rotate(25 164 136)'");
  s.Circle(94, 138, 9, "#FFFFFF");
  s.Circle(162, 138, 9, "#FFFFFF");
  // Each pupil sits 2 units closer to the nose than its white, 94 to 96 and 162 to 160, so the two
  // eyes turn slightly inwards.
  s.Circle(96, 140, 5, kDark);
  s.Circle(160, 140, 5, kDark);
  s.Ellipse(128, 172, 13, 9, "#232330");
  Smile(s, 186, 12, "#232330");
  Cheeks(s, 178, 58);
  return s.Finish();
}

std::string Robot() {
  Svg s = Frame("#CDE7FF", "#4D8BD6");
  s.Stroke("M128 60 V34", "#C9D4E6", 8);
  s.Circle(128, 30, 12, "#FF5C6C");
  // The side plates reach 4 units under the head so that no gap shows: the left one spans 34 to 54
  // and the head begins at 50.
  s.Rect(34, 118, 20, 44, 8, "#9AA8BF");
  s.Rect(202, 118, 20, 44, 8, "#9AA8BF");
  s.Rect(50, 60, 156, 150, 36, "#DDE4EF");
  s.Rect(66, 86, 124, 70, 22, "#1E2436");
  s.Rect(88, 108, 24, 24, 8, "#5CF2D0");
  s.Rect(144, 108, 24, 24, 8, "#5CF2D0");
  s.Rect(92, 176, 72, 14, 7, "#9AA8BF");
  // Three bars in the head's colour split the mouth into four teeth; subtracting 2 centres each
  // 4-unit bar on its x.
  for (float x : {106.0f, 128.0f, 150.0f})
    s.Rect(x - 2, 176, 4, 14, 0, "#DDE4EF");
  return s.Finish();
}

std::string Alien() {
  Svg s = Frame("#E4D6FF", "#7B5CD6");
  // The stalks end at y = 70, inside the head shape that is painted over them later.
  s.Stroke("M96 70 L78 34 M160 70 L178 34", "#5BD66B", 7);
  s.Circle(78, 32, 11, "#F0E442");
  s.Circle(178, 32, 11, "#F0E442");
  s.Path(
      "M128 58 C184 58 212 98 212 138 C212 190 168 222 128 222 C88 222 44 190 44 138 C44 98 "
      "72 58 128 58 Z",
      "#67E07A");
  s.Ellipse(92, 134, 24, 30, kDark, "transform='rotate(-20 92 134)'");
  s.Ellipse(164, 134, 24, 30, kDark, "transform='rotate(20 164 134)'");
  // Both highlights are shifted 4 units to the right of their eye's centre and not mirrored, so
  // the light seems to come from one side.
  Glint(s, 96, 128, 14);
  Glint(s, 168, 128, 14);
  s.Ellipse(128, 190, 14, 8, kDark);
  return s.Finish();
}

std::string Owl() {
  Svg s = Frame("#F5E1C8", "#C78B4A");
  s.Polygon({58, 52, 96, 78, 62, 100}, "#6E4A9E");
  s.Polygon({198, 52, 160, 78, 194, 100}, "#6E4A9E");
  s.Circle(128, 146, 86, "#8A63C2");
  s.Path(
      "M128 220 C96 220 70 200 64 170 C90 180 110 180 128 168 C146 180 166 180 192 170 C186 "
      "200 160 220 128 220 Z",
      "#C9B2EA");
  s.Circle(94, 128, 30, "#F5EAFF");
  s.Circle(162, 128, 30, "#F5EAFF");
  // Iris and pupil keep the x of their eye and sit 2 units lower, unlike in BigEyes, which also
  // shifts them sideways.
  s.Circle(94, 130, 16, "#F0A020");
  s.Circle(162, 130, 16, "#F0A020");
  s.Circle(94, 130, 9, kDark);
  s.Circle(162, 130, 9, kDark);
  Glint(s, 96, 128, 8);
  Glint(s, 164, 128, 8);
  s.Polygon({116, 156, 140, 156, 128, 180}, "#F0A020");
  return s.Finish();
}

std::string Frog() {
  Svg s = Frame("#DFF7C8", "#6CB83F");
  // The eye bumps and the body share one colour, so where they overlap they merge into a single
  // outline.
  s.Circle(84, 82, 34, "#4CC26A");
  s.Circle(172, 82, 34, "#4CC26A");
  s.Ellipse(128, 156, 96, 70, "#4CC26A");
  s.Circle(84, 80, 22, "#FFFFFF");
  s.Circle(172, 80, 22, "#FFFFFF");
  s.Circle(86, 84, 11, kDark);
  s.Circle(170, 84, 11, kDark);
  Glint(s, 88, 82, 9);
  Glint(s, 172, 82, 9);
  s.Stroke("M70 168 Q128 214 186 168", "#1E6E36", 8);
  Cheeks(s, 160, 72);
  s.Circle(116, 136, 3, "#1E6E36");
  s.Circle(140, 136, 3, "#1E6E36");
  return s.Finish();
}

std::string Bunny() {
  Svg s = Frame("#FFE3EE", "#E689AE");
  // The ears reach down to about y = 112 and the head begins at 80, so the head painted later
  // hides their lower ends. An inner ear has to use the same angle as its outer one to stay
  // aligned.
  s.Ellipse(94, 58, 20, 54, "#FFFFFF", "transform='rotate(-10 94 58)'");
  s.Ellipse(162, 58, 20, 54, "#FFFFFF", "transform='rotate(10 162 58)'");
  s.Ellipse(94, 62, 9, 40, "#FF9CC0", "transform='rotate(-10 94 62)'");
  s.Ellipse(162, 62, 9, 40, "#FF9CC0", "transform='rotate(10 162 62)'");
  s.Circle(128, 156, 76, "#FFFFFF");
  DotEyes(s, 146, 30, 10);
  s.Polygon({118, 170, 138, 170, 128, 180}, "#FF7AA8");
  s.Stroke("M128 180 V190 M114 192 Q121 200 128 190 Q135 200 142 192", kDark, 5);
  Cheeks(s, 176, 52);
  return s.Finish();
}

std::string Penguin() {
  Svg s = Frame("#D5ECFF", "#5E9FE0");
  s.Circle(128, 140, 88, "#26283A");
  // Face and belly are one shape. It starts at the notch between the eyes at y = 100 and rises
  // into a lobe on either side, leaving the dark body visible as a rim.
  s.Path(
      "M128 100 C152 74 196 90 196 140 C196 190 164 220 128 220 C92 220 60 190 60 140 C60 90 "
      "104 74 128 100 Z",
      "#FAFAFA");
  DotEyes(s, 132, 30, 10);
  // The outline has the same colour as the fill, so its round joins soften the beak's corners and
  // add 3 units on each side.
  s.Path("M108 156 H148 L128 178 Z", "#FFB02E",
         "stroke='#FFB02E' stroke-width='6' stroke-linejoin='round'");
  Cheeks(s, 166, 52);
  return s.Finish();
}

std::string Monster() {
  Svg s = Frame("#CFF7F2", "#2FB8A8");
  s.Path("M70 84 C58 60 60 40 72 24 C78 48 88 60 100 70 Z", "#FFF2C8");
  s.Path("M186 84 C198 60 196 40 184 24 C178 48 168 60 156 70 Z", "#FFF2C8");
  s.Circle(128, 144, 86, "#3BC9B6");
  s.Circle(128, 124, 34, "#FFFFFF");
  s.Circle(132, 128, 19, "#8B7BFF");
  s.Circle(132, 128, 10, kDark);
  Glint(s, 134, 124, 12);
  // The closing Z draws the straight upper lip, which makes this a filled open mouth and not a
  // line.
  s.Path("M84 174 Q128 214 172 174 Z", kDark);
  // The tips at y = 192 reach slightly past the lower lip, which lies at about 189 at x = 106, so
  // the teeth overlap the chin.
  s.Polygon({100, 180, 112, 180, 106, 192}, "#FFFFFF");
  s.Polygon({144, 180, 156, 180, 150, 192}, "#FFFFFF");
  return s.Finish();
}

std::string Ghost() {
  Svg s = Frame("#E2E4FF", "#6F74D6");
  // The hem zigzags between 200 and 222, and the closing Z draws its last edge back to the left
  // side at (52, 220).
  s.Path(
      "M52 220 V132 C52 84 86 52 128 52 C170 52 204 84 204 132 V220 L180 200 L154 222 L128 "
      "200 L102 222 L76 200 Z",
      "#FAFAFF", "stroke='#FAFAFF' stroke-width='6' stroke-linejoin='round'");
  s.Ellipse(102, 126, 12, 17, kDark);
  s.Ellipse(154, 126, 12, 17, kDark);
  Glint(s, 104, 122, 10);
  Glint(s, 156, 122, 10);
  s.Ellipse(128, 166, 14, 17, kDark);
  Cheeks(s, 150, 46, "#9A9CFF");
  return s.Finish();
}

std::string Koala() {
  Svg s = Frame("#E6EEF2", "#7F98A8");
  s.Circle(54, 92, 40, "#8C9AA8");
  s.Circle(202, 92, 40, "#8C9AA8");
  s.Circle(54, 92, 24, "#E8D8E8");
  s.Circle(202, 92, 24, "#E8D8E8");
  s.Circle(128, 148, 80, "#A3B1BE");
  DotEyes(s, 136, 36, 9);
  // The corner radius of 20 is half the width of 40, so the nose gets fully round ends.
  s.Rect(108, 142, 40, 48, 20, "#3A3F52");
  s.Ellipse(120, 154, 6, 8, "#FFFFFF", "opacity='0.5'");
  Smile(s, 200, 12);
  return s.Finish();
}

std::string Chick() {
  Svg s = Frame("#FFF6C8", "#F0C23A");
  s.Path("M128 64 C120 40 128 28 138 24 C134 40 144 48 150 56 C144 56 136 58 128 64 Z", "#FFB02E");
  s.Circle(128, 146, 84, "#FFE04A");
  // The wings come after the body because their centres lie inside its circle; painted earlier,
  // they would be mostly hidden.
  s.Ellipse(64, 168, 22, 34, "#FFD01E", "transform='rotate(30 64 168)'");
  s.Ellipse(192, 168, 22, 34, "#FFD01E", "transform='rotate(-30 192 168)'");
  BigEyes(s, 134, 32, 16, "#6B4A2A");
  s.Path("M110 162 H146 L128 184 Z", "#FF8A2E",
         "stroke='#FF8A2E' stroke-width='6' stroke-linejoin='round'");
  Cheeks(s, 172, 56);
  return s.Finish();
}
}  // namespace

// Only the position in this list tells one avatar from another, from 0 for Fox to 13 for Chick.
// Reordering or inserting in the middle would change which picture an index selects, so a new
// avatar belongs at the end.
std::vector<std::string> AvatarSvgs() {
  return {Fox(),  Cat(),   Bear(),    Panda(),   Robot(), Alien(), Owl(),
          Frog(), Bunny(), Penguin(), Monster(), Ghost(), Koala(), Chick()};
}

}  // namespace art
