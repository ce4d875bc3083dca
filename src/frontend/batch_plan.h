#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace frontend {

// How a frame's recorded calls are made on a GPU renderer (frontend/batch_order.h).
struct BatchPlan {
  std::vector<std::int32_t> order;  // the live commands' indices, in the order to make them
  std::vector<SDL_Rect> holes;      // by command: pixels a later opaque call paints over
};

}  // namespace frontend
