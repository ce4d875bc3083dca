#include "frontend/underlay_cache.h"

namespace frontend {

namespace {
bool SameColour(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
}  // namespace

void UnderlayCache::Apply(DrawList& list, SDL_Rect output) {
  holding_ = false;
  const int dimmer = list.Dimmer();
  if (dimmer < 0) {
    // No panel: the texture (a full screen's worth) is given back.
    seen_ = valid_ = false;
    texture_.reset();
    return;
  }
  const SDL_Color colour = list.commands()[static_cast<std::size_t>(dimmer)].color;
  const void* owner = list.dimmerOwner();
  // Another panel's dimmer lies over another layer (a prompt over the menu after the pause
  // menu over the game, both of one colour).
  const bool held = seen_ && owner != nullptr && owner == owner_ && SameColour(colour, colour_);
  seen_ = true;
  colour_ = colour;
  owner_ = owner;
  if (!held || output.w != width_ || output.h != height_) valid_ = false;
  // A fading dimmer is drawn as it is: what lies under it is held only once it is at rest.
  if (!held) return;
  if (!valid_ && !Capture(list, static_cast<std::size_t>(dimmer) + 1, output)) return;
  list.ReplaceBelow(static_cast<std::size_t>(dimmer), texture_.get());
  holding_ = true;
}

bool UnderlayCache::Capture(DrawList& list, std::size_t count, SDL_Rect output) {
  if (!texture_ || output.w != width_ || output.h != height_) {
    // The output's own format, so the copy back is a plain one.
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    if (window != nullptr) format = SDL_GetWindowPixelFormat(window);
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format)) {
      format = SDL_PIXELFORMAT_ARGB8888;
    }
    texture_.reset(
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, output.w, output.h));
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    width_ = output.w;
    height_ = output.h;
  }
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, texture_.get()) != 0) return false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  list.ExecuteFirst(renderer_, count);
  SDL_SetRenderTarget(renderer_, before);
  valid_ = true;
  return true;
}

}  // namespace frontend
