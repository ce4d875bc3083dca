#pragma once

#include "engine/math.h"

namespace frontend {

// Where the game's screen lands in the output: output pixel = offset + screen pixel × scale.
// The window letterboxes the game's screen; an offscreen picture maps it one to one.
struct View {
  float scale = 1;
  engine::Vec2 offset;
  int outputWidth = 0;
  int outputHeight = 0;

  engine::Vec2 ScreenToOutput(engine::Vec2 screen) const { return offset + screen * scale; }
  engine::Vec2 OutputToScreen(engine::Vec2 output) const { return (output - offset) / scale; }

  // The largest scale that fits the whole screen into the output, centred.
  static View Fit(int screenWidth, int screenHeight, int outputWidth, int outputHeight);
  static View Identity(int width, int height) { return {1, {}, width, height}; }
};

}  // namespace frontend
