#include "frontend/underlay_cache.h"

#include <cstring>

#include "frontend/software_compositor.h"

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
    seen_ = valid_ = false;
    // No panel: the software renderer's texture (a full screen's worth of heap) is given back.
    // A GPU renderer keeps its render target: making one anew costs a second full screen for a
    // moment (the driver's first storage and its render-target storage), every time a panel opens.
    if (access_ != SDL_TEXTUREACCESS_TARGET) texture_.reset();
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
  // With SDL's software renderer the calls are made into the output itself (by the software
  // compositor) and its pixels taken into a streaming texture, which the compositor copies back.
  SDL_Surface* target = SoftwareCompositor::TargetOf(renderer_, list.offscreenSurface());
  if (target != nullptr && (target->w != output.w || target->h != output.h)) target = nullptr;
  const Uint32 wanted = target != nullptr ? target->format->format : WindowFormat();
  const int access = target != nullptr ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET;
  if (!texture_ || output.w != width_ || output.h != height_ || format_ != wanted ||
      access_ != access) {
    texture_.reset(SDL_CreateTexture(renderer_, wanted, access, output.w, output.h));
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    width_ = output.w;
    height_ = output.h;
    format_ = wanted;
    access_ = access;
  }
  if (target != nullptr) {
    list.ExecuteFirst(renderer_, count);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return false;
    const auto* from = static_cast<const Uint8*>(target->pixels);
    auto* to = static_cast<Uint8*>(pixels);
    for (int y = 0; y < output.h; ++y) {
      std::memcpy(to + static_cast<std::ptrdiff_t>(y) * pitch,
                  from + static_cast<std::ptrdiff_t>(y) * target->pitch,
                  static_cast<std::size_t>(output.w) * 4);
    }
    SDL_UnlockTexture(texture_.get());
    valid_ = true;
    return true;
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

Uint32 UnderlayCache::WindowFormat() const {
  // The output's own format, so the copy back is a plain one.
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  if (window != nullptr) format = SDL_GetWindowPixelFormat(window);
  if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format)) {
    format = SDL_PIXELFORMAT_ARGB8888;
  }
  return format;
}

}  // namespace frontend
