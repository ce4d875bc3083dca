/*
 * Draws three larger pieces of scenery as SVG text: a cell face, a title plate and a repeating
 * background. Each function works on its own Svg and layers shapes from back to front. The plate
 * and the background share the ink palette and the rotated-square helper Tile.
 */
#include "art/decorations.h"

#include <array>

#include "art/names.h"
#include "art/svg.h"

namespace art {

namespace {
constexpr std::array<const char*, 6> kInks = {"#E69F00", "#56B4E9", "#009E73",
                                              "#F0E442", "#D55E00", "#CC79A7"};

// Takes the centre, not the corner, and rotates about that centre, so the angle never shifts the
// tile. At size 50 the corner radius is 12.
void Tile(Svg& s, float cx, float cy, float size, float degrees, const char* color, float opacity) {
  s.Rect(cx - size / 2, cy - size / 2, size, size, size * 0.24f, color,
         "opacity='" + Svg::Num(opacity) + "' transform='rotate(" + Svg::Num(degrees) + " " +
             Svg::Num(cx) + " " + Svg::Num(cy) + ")'");
}
}  // namespace

std::string CellFaceSvg() {
  Svg s(kCellFaceSize, kCellFaceSize);
  s.LinearGradient("f", 0, 0, 0, 200, {{0, "#FFFFFF"}, {0.55f, "#F2F2F2"}, {1, "#CFCFCF"}});
  s.LinearGradient("sheen", 0, 8, 0, 96, {{0, "#FFFFFF@0.55"}, {1, "#FFFFFF@0"}});
  s.Rect(0, 0, 200, 200, 40, "url(#f)");
  // The sheen spans y 8 to 96, the same range as its gradient, so the fade ends exactly at the
  // lower edge.
  s.Rect(10, 8, 180, 88, 32, "url(#sheen)");
  // An inset of 3 with radius 40 - 3 = 37 keeps the rim parallel to the rounded corners. Its
  // stroke covers 1 to 5 units from the edge, so none is clipped.
  s.Rect(3, 3, 194, 194, 37, "none", "stroke='#ffffff' stroke-opacity='0.45' stroke-width='4'");
  return s.Finish();
}

std::string TitleBannerSvg() {
  Svg s(kBannerWidth, kBannerHeight);
  s.LinearGradient("plate", 0, 50, 0, 250, {{0, "#2A2E42"}, {1, "#181B27"}});
  s.RadialGradient("glow", 480, 150, 420, {{0, "#8B7BFF@0.35"}, {1, "#8B7BFF@0"}});
  // These are the six kInks colours in another order, written out by hand, so a palette change
  // must be made here too.
  s.LinearGradient("rim", 60, 0, 900, 0,
                   {{0, "#E69F00"},
                    {0.2f, "#F0E442"},
                    {0.4f, "#009E73"},
                    {0.6f, "#56B4E9"},
                    {0.8f, "#CC79A7"},
                    {1, "#D55E00"}});
  s.Rect(60, 50, 840, 200, 64, "url(#plate)");
  s.Rect(60, 50, 840, 200, 64, "url(#glow)");
  s.Rect(62, 52, 836, 196, 62, "none", "stroke='url(#rim)' stroke-width='5'");
  // Ink tiles tumbling off both ends.
  Tile(s, 46, 70, 54, -14, kInks[0], 1);
  Tile(s, 24, 170, 38, 20, kInks[1], 0.9f);
  Tile(s, 70, 244, 46, -30, kInks[2], 1);
  Tile(s, 914, 62, 48, 18, kInks[3], 1);
  Tile(s, 940, 160, 36, -22, kInks[4], 0.9f);
  Tile(s, 892, 246, 54, 12, kInks[5], 1);
  Tile(s, 132, 22, 24, 32, kInks[3], 0.8f);
  Tile(s, 830, 282, 24, -28, kInks[1], 0.8f);
  return s.Finish();
}

std::string MenuPatternSvg() {
  const float p = kMenuPatternPeriod;
  Svg s(p, p);
  s.Rect(0, 0, p, p, 0, "#10121A");
  // A 4 × 4 lattice of turned tiles, inks cycling along the diagonals; dots at the lattice
  // corners sit on the tile's edges, so each is drawn on both sides to repeat seamlessly.
  const float cell = p / 4;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const float cx = cell * (static_cast<float>(col) + 0.5f);
      const float cy = cell * (static_cast<float>(row) + 0.5f);
      // Large and small tiles alternate like a chessboard. Four cells per side is an even count,
      // so the alternation also continues across the seam.
      const bool big = (row + col) % 2 == 0;
      // For row 1, col 2 the ink index is (1 + 4) % 6 = 5.
      Tile(s, cx, cy, big ? 30 : 18, 45, kInks[static_cast<std::size_t>((row + 2 * col) % 6)],
           big ? 0.16f : 0.11f);
    }
  }
  // Both bounds are inclusive, giving five dots per side, because the last row and column complete
  // the halves cut off at the opposite edges.
  for (int row = 0; row <= 4; ++row) {
    for (int col = 0; col <= 4; ++col) {
      s.Circle(cell * static_cast<float>(col), cell * static_cast<float>(row), 3, "#FFFFFF",
               "opacity='0.07'");
    }
  }
  return s.Finish();
}

}  // namespace art
