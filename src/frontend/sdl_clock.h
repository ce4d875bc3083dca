#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace frontend {

// The front end's one clock for input stamps and present times: SDL's millisecond ticks, in
// seconds. Event timestamps are on it already, so a reaction time is a difference on one clock.
inline double SDLTicksToSeconds(std::uint64_t ticks) {
  return static_cast<double>(ticks) / 1000.0;
}
inline double SDLNowSeconds() {
  return SDLTicksToSeconds(SDL_GetTicks64());
}

}  // namespace frontend
