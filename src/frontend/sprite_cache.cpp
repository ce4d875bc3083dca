/*
 * Turns SVG sprites into textures, each cached under its picture, size, corner radius and colours.
 * Get and GetBaked build a key and look it up; on a miss, Make rasterises the SVG, rounds the
 * corners, bakes in the colours, picks a blend mode and uploads the result. A failed attempt is
 * cached too, as an entry without a texture, so a broken SVG is not parsed again each time it is
 * drawn.
 */
#include "frontend/sprite_cache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "frontend/shape_raster.h"

namespace frontend {

// Equal keys must hash alike, so only fields that Key's operator== compares may go in here.
std::size_t SpriteCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.sprite);
  h = HashCombine(h, static_cast<std::size_t>(k.width));
  h = HashCombine(h, static_cast<std::size_t>(k.height));
  h = HashCombine(h, static_cast<std::size_t>(k.radius));
  return HashCombine(h, (static_cast<std::size_t>(k.tint) << 32) ^ k.overlay);
}

namespace {
std::uint32_t Pack(SDL_Color c) {
  return (static_cast<std::uint32_t>(c.a) << 24) | (static_cast<std::uint32_t>(c.r) << 16) |
         (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

std::uint32_t Channel(std::uint32_t value, int shift) {
  return (value >> shift) & 0xFFu;
}

// Multiplies each pixel by `tint` and lays `overlay` over it; alpha is kept.
void Bake(std::uint32_t* px, int w, int h, int pitch, std::uint32_t tint, std::uint32_t overlay) {
  // Both steps add 127 before dividing by 255, to round to nearest. A channel of 200 under tint
  // 128 gives 25727 / 255 = 100; an overlay of 255 at alpha 128 then gives (12700 + 32640 + 127) /
  // 255 = 178.
  const std::uint32_t a = Channel(overlay, 24);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = px + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < w; ++x) {
      std::uint32_t out = row[x] & 0xFF000000u;
      for (int shift : {16, 8, 0}) {
        const std::uint32_t c = (Channel(row[x], shift) * Channel(tint, shift) + 127) / 255;
        out |= ((c * (255 - a) + Channel(overlay, shift) * a + 127) / 255) << shift;
      }
      row[x] = out;
    }
  }
}

// Expects 32-bit pixels with alpha in the top byte, and stops at the first that is not fully
// opaque.
bool Opaque(const SDL_Surface& s) {
  for (int y = 0; y < s.h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch);
    for (int x = 0; x < s.w; ++x) {
      if ((row[x] >> 24) != 0xFFu) return false;
    }
  }
  return true;
}
}  // namespace

SurfaceHandle RasteriseSvg(const std::string& svg, int width, int height) {
  // The stream reads straight from `svg` without copying it, so it is closed before returning. The
  // loader leaves closing to the caller, whether it succeeds or not.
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
  // Rounding to quarter pixels lets nearly equal radii share a texture: 6.3 and 6.2 both become
  // 25.
  const Key key{&sprite, width, height, static_cast<int>(std::lround(radius * 4))};
  if (Entry* e = cache_.Find(key, frame)) return e->texture ? e : nullptr;
  Entry& e = cache_.Insert(key, Make(sprite, key, radius), frame);
  return e.texture ? &e : nullptr;
}

const SpriteCache::Entry* SpriteCache::GetBaked(const engine::Sprite& sprite, int width, int height,
                                                float radius, SDL_Color tint, SDL_Color overlay,
                                                std::uint64_t frame) {
  if (width <= 0 || height <= 0) return nullptr;
  // Only the tint's RGB is used, so tints that differ in alpha alone must share one entry.
  tint.a = 0;
  const Key key{&sprite,    width,        height, static_cast<int>(std::lround(radius * 4)),
                Pack(tint), Pack(overlay)};
  if (Entry* e = cache_.Find(key, frame)) return e->texture ? e : nullptr;
  Entry& e = cache_.Insert(key, Make(sprite, key, radius), frame);
  return e.texture ? &e : nullptr;
}

SpriteCache::Entry SpriteCache::Make(const engine::Sprite& sprite, const Key& key, float radius) {
  Entry e;
  const int width = key.width, height = key.height;
  SurfaceHandle surface = RasteriseSvg(sprite.svg, width, height);
  if (!surface) {
    // Remembered by name, so the other sizes and colours of a broken sprite add no further
    // warnings.
    if (std::find(reported_.begin(), reported_.end(), sprite.name) == reported_.end()) {
      reported_.push_back(sprite.name);
      engine::Debug::LogWarning("Sprite \"" + sprite.name +
                                "\" could not be drawn: its SVG does not parse (" + SDL_GetError() +
                                ")");
    }
    return e;
  }
  if (radius > 0.25f && SDL_LockSurface(surface.get()) == 0) {
    // The surface may be narrower than asked because the aspect is kept, so the radius shrinks
    // with it: 8 for a width of 100 becomes 4 on a surface 50 wide. The pitch is in bytes, hence
    // the division by 4.
    MaskRoundedRect(static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                    surface->pitch / 4,
                    radius * static_cast<float>(surface->w) / static_cast<float>(width));
    SDL_UnlockSurface(surface.get());
  }
  if (key.overlay != 0 && SDL_LockSurface(surface.get()) == 0) {
    Bake(static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4,
         key.tint, key.overlay);
    SDL_UnlockSurface(surface.get());
  }
  // Checked after the corners are cut, since they decide whether blending is needed. A surface
  // that cannot be locked counts as not opaque and is blended.
  const bool opaque = SDL_LockSurface(surface.get()) == 0 && Opaque(*surface);
  SDL_UnlockSurface(surface.get());
  e.texture.reset(TextureOf(renderer_, surface.get()));
  if (!e.texture) return e;
  SDL_SetTextureBlendMode(e.texture.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SetScaleFilter(renderer_, e.texture.get());
  e.width = surface->w;
  e.height = surface->h;
  return e;
}

}  // namespace frontend
