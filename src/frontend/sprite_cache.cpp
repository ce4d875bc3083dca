#include "frontend/sprite_cache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "frontend/shape_raster.h"

namespace frontend {

std::size_t SpriteCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.sprite);
  h = HashCombine(h, static_cast<std::size_t>(k.width));
  h = HashCombine(h, static_cast<std::size_t>(k.height));
  return HashCombine(h, static_cast<std::size_t>(k.radius));
}

SurfaceHandle RasteriseSvg(const std::string& svg, int width, int height) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (rw == nullptr) return nullptr;
  SurfaceHandle loaded(IMG_LoadSizedSVG_RW(rw, width, height));
  SDL_RWclose(rw);
  if (!loaded) return nullptr;
  return SurfaceHandle(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

const SpriteCache::Entry* SpriteCache::Get(const engine::Sprite& sprite, int width, int height,
                                           float radius, std::uint64_t frame) {
  if (width <= 0 || height <= 0) return nullptr;
  const Key key{&sprite, width, height, static_cast<int>(std::lround(radius * 4))};
  if (Entry* e = cache_.Find(key, frame)) return e->texture ? e : nullptr;
  Entry& e = cache_.Insert(key, Make(sprite, width, height, radius), frame);
  return e.texture ? &e : nullptr;
}

SpriteCache::Entry SpriteCache::Make(const engine::Sprite& sprite, int width, int height,
                                     float radius) {
  Entry e;
  SurfaceHandle surface = RasteriseSvg(sprite.svg, width, height);
  if (!surface) {
    if (std::find(reported_.begin(), reported_.end(), sprite.name) == reported_.end()) {
      reported_.push_back(sprite.name);
      engine::Debug::LogWarning("Sprite \"" + sprite.name +
                                "\" could not be drawn: its SVG does not parse (" + SDL_GetError() +
                                ")");
    }
    return e;
  }
  if (radius > 0.25f && SDL_LockSurface(surface.get()) == 0) {
    MaskRoundedRect(static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                    surface->pitch / 4,
                    radius * static_cast<float>(surface->w) / static_cast<float>(width));
    SDL_UnlockSurface(surface.get());
  }
  e.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!e.texture) return e;
  SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(e.texture.get(), SDL_ScaleModeLinear);
  e.width = surface->w;
  e.height = surface->h;
  return e;
}

}  // namespace frontend
