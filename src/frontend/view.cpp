/*
 * Works out the scale and offset that letterbox the game's screen in an output, for drawing and
 * pointer mapping alike.
 */
#include "frontend/view.h"

#include <algorithm>
#include <cmath>

namespace frontend {

View View::Fit(int screenWidth, int screenHeight, int outputWidth, int outputHeight) {
  View v;
  v.outputWidth = outputWidth;
  v.outputHeight = outputHeight;
  // An empty size keeps scale 1, so OutputToScreen does not divide by zero.
  if (screenWidth <= 0 || screenHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return v;
  // 1080x1920 into 540x1001: min(0.5, 0.521) = 0.5, bars floor(41 / 2) = 20.
  v.scale = std::min(static_cast<float>(outputWidth) / static_cast<float>(screenWidth),
                     static_cast<float>(outputHeight) / static_cast<float>(screenHeight));
  // Whole-pixel bars keep the game's edges sharp.
  v.offset = {std::floor((static_cast<float>(outputWidth) - screenWidth * v.scale) / 2),
              std::floor((static_cast<float>(outputHeight) - screenHeight * v.scale) / 2)};
  return v;
}

}  // namespace frontend
