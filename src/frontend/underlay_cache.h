#pragma once

#include <SDL2/SDL.h>

#include "frontend/draw_list.h"
#include "frontend/sdl_handles.h"

namespace frontend {

// What lies under a panel's full-screen dimmer is barely visible: once the dimmer has held its
// colour for a frame, everything up to it is drawn once into a texture and later frames copy
// that texture (opaque) instead of drawing and blending it all again. The layer under it is
// shown as it was then, until the dimmer goes, changes or is another panel's; a panel at rest then
// draws the same calls every frame, so the window sleeps.
class UnderlayCache {
 public:
  explicit UnderlayCache(SDL_Renderer* renderer) : renderer_(renderer) {}

  // Called as a frame's recording begins: a held dimmer stays unfolded, so that what lies under
  // it does not jump between the held picture and a folded live one.
  void Prepare(DrawList& list) const {
    if (valid_) list.KeepDimmer(owner_, colour_);
  }
  // Called with a frame's recorded list, before it is made.
  void Apply(DrawList& list, SDL_Rect output);
  // Whether the last frame showed a held picture of what lies under its dimmer.
  bool holding() const { return holding_; }

 private:
  bool Capture(DrawList& list, std::size_t count, SDL_Rect output);
  Uint32 WindowFormat() const;

  SDL_Renderer* renderer_;
  TextureHandle texture_;
  int width_ = 0, height_ = 0;
  Uint32 format_ = SDL_PIXELFORMAT_UNKNOWN;
  int access_ = 0;
  SDL_Color colour_{};
  const void* owner_ = nullptr;
  bool seen_ = false;   // a dimmer was in the last frame: `owner_`'s, of `colour_`
  bool valid_ = false;  // `texture_` holds what lies under it
  bool holding_ = false;
};

}  // namespace frontend
