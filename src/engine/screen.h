#pragma once

#include "engine/math.h"

namespace engine {

// The screen the game sees, in pixels, and the mapping of the reference canvas onto it: the
// canvas is always kReferenceHeight units tall and as wide as the screen's aspect makes it.
struct Screen {
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;

  int width = 1080;
  int height = 1920;

  float aspect() const { return static_cast<float>(width) / static_cast<float>(height); }
  float PixelsPerUnit() const { return static_cast<float>(height) / kReferenceHeight; }
  Vec2 CanvasSize() const { return {kReferenceHeight * aspect(), kReferenceHeight}; }
  // Canvas space (centre origin, y up) to screen pixels (top-left origin, y down) and back.
  Vec2 CanvasToScreen(Vec2 p) const {
    const Vec2 c = CanvasSize();
    const float k = PixelsPerUnit();
    return {(p.x + c.x / 2) * k, (c.y / 2 - p.y) * k};
  }
  Vec2 ScreenToCanvas(Vec2 px) const {
    const Vec2 c = CanvasSize();
    const float k = PixelsPerUnit();
    return {px.x / k - c.x / 2, c.y / 2 - px.y / k};
  }
  // A canvas rectangle (lower-left corner) as a screen rectangle (top-left corner).
  Rect CanvasRectToScreen(Rect r) const {
    const Vec2 topLeft = CanvasToScreen({r.x, r.y + r.h});
    const float k = PixelsPerUnit();
    return {topLeft.x, topLeft.y, r.w * k, r.h * k};
  }
};

}  // namespace engine
