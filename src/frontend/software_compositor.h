#pragma once

#include <SDL2/SDL.h>

namespace frontend {

// Fills and plain copies made straight into a software renderer's target pixels. SDL's own
// software blitters take a generic per-pixel path for every tinted or faded copy and for
// translucent fills; these loops do the same arithmetic (SDL's picture, within a step or two
// per channel) at a fraction of the cost. What they do not cover (turned or flipped copies,
// geometry, other formats or blend modes) the caller leaves to SDL.
class SoftwareCompositor {
 public:
  // The surface a software renderer draws into, or null when its calls must all go to SDL
  // (another renderer, a target texture, a viewport or scale, a format these loops do not know).
  // `offscreen`: the surface of a renderer made for one (it has no window).
  static SDL_Surface* TargetOf(SDL_Renderer* renderer, SDL_Surface* offscreen);

  // `target`: ARGB8888 or XRGB8888, needing no lock (else `ok()` is false).
  explicit SoftwareCompositor(SDL_Surface* target);

  bool ok() const { return pixels_ != nullptr; }
  // Each returns false, having drawn nothing, when SDL must make the call. Positions round as
  // SDL's software renderer rounds them; `clip` is the renderer's clip rectangle.
  bool Fill(const SDL_Rect& clip, const SDL_FRect& dst, SDL_BlendMode blend, SDL_Color color);
  // `mod`: the texture's colour and alpha mod. The texture must be streaming (its pixels are
  // read through SDL_LockTexture) and scale nearest.
  bool Copy(const SDL_Rect& clip, SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
            SDL_BlendMode blend, SDL_Color mod);

 private:
  SDL_Surface* target_;
  Uint32* pixels_ = nullptr;
  int pitch_ = 0;       // in pixels
  bool alpha_ = false;  // the target keeps an alpha channel
};

}  // namespace frontend
