/*
 * Builds an SVG document as text. Shape calls append elements to the body in call order, which is
 * also the paint order, so later shapes cover earlier ones. Gradients collect in a separate
 * definitions section, and Finish wraps both in the root element. Strings from the caller go in
 * unescaped between single quotes, so they must not contain an apostrophe that would end the
 * attribute early.
 */
#include "art/svg.h"

#include <cmath>
#include <cstdio>

namespace art {

Svg::Svg(float width, float height) : width_(width), height_(height) {}

std::string Svg::Num(float v) {
  // Tiny negatives would print as "-0.000" and be trimmed to "-0"; this makes them a plain "0".
  if (std::abs(v) < 5e-4f) v = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  std::string s(buf);
  // Trimming stops at the decimal point, so zeros of the whole part survive: 100 goes from
  // "100.000" to "100." and then "100", while 12.5 ends as "12.5".
  while (!s.empty() && s.back() == '0')
    s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

Svg& Svg::Raw(std::string_view element) {
  body_.append(element);
  return *this;
}

namespace {
// "#RRGGBB" or "#RRGGBB@opacity" as a gradient stop.
std::string Stop(float offset, const std::string& color) {
  const std::size_t at = color.find('@');
  std::string out =
      "<stop offset='" + Svg::Num(offset) + "' stop-color='" + color.substr(0, at) + "'";
  if (at != std::string::npos) out += " stop-opacity='" + color.substr(at + 1) + "'";
  return out + "/>";
}

// The leading space keeps the extra attributes apart from the one before; an empty `extra` adds
// nothing.
std::string Extra(std::string_view extra) {
  return extra.empty() ? std::string() : " " + std::string(extra);
}
}  // namespace

Svg& Svg::Rect(float x, float y, float w, float h, float radius, std::string_view fill,
               std::string_view extra) {
  // Only rx is written; SVG uses the same value for ry, so the corners are round.
  body_ += "<rect x='" + Num(x) + "' y='" + Num(y) + "' width='" + Num(w) + "' height='" + Num(h) +
           "' rx='" + Num(radius) + "' fill='" + std::string(fill) + "'" + Extra(extra) + "/>";
  return *this;
}

Svg& Svg::Circle(float cx, float cy, float r, std::string_view fill, std::string_view extra) {
  body_ += "<circle cx='" + Num(cx) + "' cy='" + Num(cy) + "' r='" + Num(r) + "' fill='" +
           std::string(fill) + "'" + Extra(extra) + "/>";
  return *this;
}

Svg& Svg::Ellipse(float cx, float cy, float rx, float ry, std::string_view fill,
                  std::string_view extra) {
  body_ += "<ellipse cx='" + Num(cx) + "' cy='" + Num(cy) + "' rx='" + Num(rx) + "' ry='" +
           Num(ry) + "' fill='" + std::string(fill) + "'" + Extra(extra) + "/>";
  return *this;
}

Svg& Svg::Path(std::string_view d, std::string_view fill, std::string_view extra) {
  body_ +=
      "<path d='" + std::string(d) + "' fill='" + std::string(fill) + "'" + Extra(extra) + "/>";
  return *this;
}

Svg& Svg::Stroke(std::string_view d, std::string_view color, float width, std::string_view extra) {
  // A path without a fill attribute is painted black by default, hence the explicit fill='none'.
  body_ += "<path d='" + std::string(d) + "' fill='none' stroke='" + std::string(color) +
           "' stroke-width='" + Num(width) + "' stroke-linecap='round' stroke-linejoin='round'" +
           Extra(extra) + "/>";
  return *this;
}

Svg& Svg::Polygon(const std::vector<float>& points, std::string_view fill, std::string_view extra) {
  std::string d;
  // Takes the numbers in x, y pairs and ignores an odd one at the end: {0, 0, 10, 0, 5, 8} becomes
  // "M0 0 L10 0 L5 8 Z".
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
    d += (i == 0 ? "M" : " L") + Num(points[i]) + " " + Num(points[i + 1]);
  }
  d += " Z";
  return Path(d, fill, extra);
}

Svg& Svg::LinearGradient(std::string_view id, float x1, float y1, float x2, float y2,
                         const std::vector<std::pair<float, std::string>>& stops) {
  // With userSpaceOnUse the points are in drawing units and not fractions of the filled shape, so
  // shapes that share a gradient show parts of one continuous blend. A shape refers to it as
  // url(#id), so ids must be unique within the drawing.
  defs_ += "<linearGradient id='" + std::string(id) + "' gradientUnits='userSpaceOnUse' x1='" +
           Num(x1) + "' y1='" + Num(y1) + "' x2='" + Num(x2) + "' y2='" + Num(y2) + "'>";
  for (const auto& [offset, color] : stops)
    defs_ += Stop(offset, color);
  defs_ += "</linearGradient>";
  return *this;
}

Svg& Svg::RadialGradient(std::string_view id, float cx, float cy, float r,
                         const std::vector<std::pair<float, std::string>>& stops) {
  defs_ += "<radialGradient id='" + std::string(id) + "' gradientUnits='userSpaceOnUse' cx='" +
           Num(cx) + "' cy='" + Num(cy) + "' r='" + Num(r) + "'>";
  for (const auto& [offset, color] : stops)
    defs_ += Stop(offset, color);
  defs_ += "</radialGradient>";
  return *this;
}

// Changes nothing in the builder, so more shapes can be added and the text made again. The viewBox
// equals the stated size, which makes one drawing unit one unit of width or height.
std::string Svg::Finish() const {
  std::string out = "<svg xmlns='http://www.w3.org/2000/svg' width='" + Num(width_) + "' height='" +
                    Num(height_) + "' viewBox='0 0 " + Num(width_) + " " + Num(height_) + "'>";
  if (!defs_.empty()) out += "<defs>" + defs_ + "</defs>";
  out += body_;
  out += "</svg>";
  return out;
}

}  // namespace art
