#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace art {

// Writes the SVG documents of the game's sprites: a tiny builder over the subset of SVG that
// SDL2_image's rasteriser (nanosvg) reads: paths, basic shapes, linear and radial gradients,
// strokes, opacity and transforms.
class Svg {
 public:
  Svg(float width, float height);

  // A number as SVG writes it (no trailing zeros).
  static std::string Num(float v);

  // Appends an element as written, e.g. "<circle cx='4' cy='4' r='2' fill='#fff'/>".
  Svg& Raw(std::string_view element);
  Svg& Rect(float x, float y, float w, float h, float radius, std::string_view fill,
            std::string_view extra = {});
  Svg& Circle(float cx, float cy, float r, std::string_view fill, std::string_view extra = {});
  Svg& Ellipse(float cx, float cy, float rx, float ry, std::string_view fill,
               std::string_view extra = {});
  Svg& Path(std::string_view d, std::string_view fill, std::string_view extra = {});
  // A path drawn as a line of `width` with round caps and joins, not filled.
  Svg& Stroke(std::string_view d, std::string_view color, float width, std::string_view extra = {});
  // A closed polygon through the points (x0, y0, x1, y1, ...).
  Svg& Polygon(const std::vector<float>& points, std::string_view fill,
               std::string_view extra = {});
  // Gradient definitions, referenced as fill="url(#id)"; stops are (offset, colour) pairs,
  // a colour written "#RRGGBB" or "#RRGGBB@opacity".
  Svg& LinearGradient(std::string_view id, float x1, float y1, float x2, float y2,
                      const std::vector<std::pair<float, std::string>>& stops);
  Svg& RadialGradient(std::string_view id, float cx, float cy, float r,
                      const std::vector<std::pair<float, std::string>>& stops);

  // The finished document.
  std::string Finish() const;

 private:
  float width_;
  float height_;
  std::string defs_;
  std::string body_;
};

}  // namespace art
