/*
 * Turns centres, radii and angles into SVG path text. The star, gear and arrowhead get their
 * corners from PolarPoint, and all numbers are formatted by Svg::Num.
 */
#include "art/geometry.h"

#include <cmath>

#include "art/svg.h"

namespace art {

namespace {
constexpr float kDeg = 3.14159265358979f / 180;

std::string Pt(float x, float y) {
  return Svg::Num(x) + " " + Svg::Num(y);
}
}  // namespace

std::string PolarPoint(float cx, float cy, float r, float degrees) {
  return Pt(cx + r * std::cos(degrees * kDeg), cy + r * std::sin(degrees * kDeg));
}

std::string StarPath(float cx, float cy, float outer, float inner, int points) {
  std::string d;
  for (int i = 0; i < points * 2; ++i) {
    // Corners alternate between the radii every 180 / points degrees. With five points that is -90
    // outer, -54 inner, -18 outer.
    const float a = -90 + 180.0f * static_cast<float>(i) / static_cast<float>(points);
    d += (i == 0 ? "M" : " L") + PolarPoint(cx, cy, i % 2 == 0 ? outer : inner, a);
  }
  return d + " Z";
}

std::string CirclePath(float cx, float cy, float r) {
  // Two half arcs are needed, as SVG omits an arc whose start and end coincide.
  return "M" + Pt(cx + r, cy) + " A" + Pt(r, r) + " 0 1 0 " + Pt(cx - r, cy) + " A" + Pt(r, r) +
         " 0 1 0 " + Pt(cx + r, cy) + " Z";
}

std::string GearPath(float cx, float cy, float outer, float inner, float hole, int teeth) {
  std::string d;
  const float step = 360.0f / static_cast<float>(teeth);
  for (int i = 0; i < teeth; ++i) {
    // With 8 teeth the step is 45, so tooth 0 runs from -13.5 to 13.5 degrees and the next starts
    // at 31.5.
    const float a = step * static_cast<float>(i);
    // Each tooth: a rise, a flat top, a fall, a flat root.
    const float points[4][2] = {{a - step * 0.30f, inner},
                                {a - step * 0.18f, outer},
                                {a + step * 0.18f, outer},
                                {a + step * 0.30f, inner}};
    for (int k = 0; k < 4; ++k) {
      d += (i == 0 && k == 0 ? "M" : " L") + PolarPoint(cx, cy, points[k][1], points[k][0]);
    }
  }
  return d + " Z " + CirclePath(cx, cy, hole);
}

std::string ArrowHead(float x, float y, float degrees, float size) {
  // The size is the length of the slanted sides, 35 degrees either side of straight back.
  const float back = degrees + 180;
  return "M" + Pt(x, y) + " L" + PolarPoint(x, y, size, back - 35) + " L" +
         PolarPoint(x, y, size, back + 35) + " Z";
}

}  // namespace art
