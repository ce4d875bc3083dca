#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "frontend/draw_list.h"

namespace frontend::testing {

struct DrawOptions {
  bool grouped = false;  // in batches, as GPU renderers make them
  bool smooth = false;   // DrawList::SmoothTextures
  int frames = 1;        // a later frame finds what the first made (an atlas's copies)
  SDL_Color background{40, 40, 40, 255};
};

// The pixels of what one draw list makes of `record` on a `size`x`size` output, read back after
// its last frame.
inline std::vector<std::uint32_t> DrawListPixels(SDL_Renderer* renderer, int size,
                                                 const std::function<void(DrawList&)>& record,
                                                 const DrawOptions& options) {
  DrawList list;
  list.GroupBatches(options.grouped);
  list.SmoothTextures(options.smooth);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * size);
  for (int frame = 0; frame < options.frames; ++frame) {
    const SDL_Color b = options.background;
    SDL_SetRenderDrawColor(renderer, b.r, b.g, b.b, b.a);
    SDL_RenderClear(renderer);
    list.Begin({0, 0, size, size});
    record(list);
    list.Execute(renderer);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), size * 4);
    SDL_RenderPresent(renderer);
  }
  return out;
}

// Where two pictures of one width differ: how many pixels, and the first of them.
struct Difference {
  std::size_t pixels = 0;
  std::size_t first = 0;
  int width = 1;
  std::uint32_t a = 0, b = 0;
};

inline Difference Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                          int width) {
  Difference d;
  d.width = width;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (d.pixels++ == 0) {
      d.first = i;
      d.a = a[i];
      d.b = b[i];
    }
  }
  return d;
}

inline std::ostream& operator<<(std::ostream& os, const Difference& d) {
  const auto w = static_cast<std::size_t>(d.width);
  return os << d.pixels << " pixels differ, the first at " << d.first % w << "," << d.first / w
            << std::hex << ": 0x" << d.a << " against 0x" << d.b << std::dec;
}

}  // namespace frontend::testing
