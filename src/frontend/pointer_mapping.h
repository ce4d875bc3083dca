#pragma once

#include "engine/math.h"
#include "frontend/view.h"

namespace frontend {

// Turns window positions (points, as SDL reports mouse events) and touch positions (0..1 of the
// window) into game-screen pixels, through HiDPI scaling and the letterbox.
struct PointerMapping {
  View view;
  int windowWidth = 1;  // points
  int windowHeight = 1;
  float pixelsPerPointX = 1;
  float pixelsPerPointY = 1;

  engine::Vec2 WindowToScreen(engine::Vec2 point) const {
    return view.OutputToScreen({point.x * pixelsPerPointX, point.y * pixelsPerPointY});
  }
  engine::Vec2 TouchToScreen(float x, float y) const {
    return WindowToScreen(
        {x * static_cast<float>(windowWidth), y * static_cast<float>(windowHeight)});
  }
  engine::Vec2 ScreenToWindow(engine::Vec2 screen) const {
    const engine::Vec2 out = view.ScreenToOutput(screen);
    return {out.x / pixelsPerPointX, out.y / pixelsPerPointY};
  }
};

}  // namespace frontend
