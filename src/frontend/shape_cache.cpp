/*
 * Rasterises white shapes on the CPU, uploads them as textures and keeps them for reuse. Get looks
 * a rounded shape up by its rounded measurements and makes it on a miss; PrepareCircles fills the
 * same cache ahead of time through Get. Glow dots live apart in a vector indexed by size, which
 * PrepareGlowDots extends and Trim leaves alone.
 */
#include "frontend/shape_cache.h"

#include <algorithm>
#include <cmath>

#include "frontend/shape_raster.h"
#include "frontend/size_tracker.h"

namespace frontend {

namespace {
constexpr int kLargestGlow = 128;
// Up to 28,900 pixels, about 113 KB at four bytes each, Trim counts a texture as small.
constexpr int kSmallPixels = 170 * 170;

// A streaming texture filled by `fill(pixels, pitchInPixels)`.
template <class Fill>
TextureHandle MakeTexture(SDL_Renderer* renderer, int w, int h, Fill&& fill) {
  SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  // A null result means failure; callers store it in an entry and check the texture before handing
  // the entry out.
  if (!surface || SDL_LockSurface(surface.get()) != 0) return nullptr;
  fill(static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4);
  SDL_UnlockSurface(surface.get());
  TextureHandle texture(TextureOf(renderer, surface.get()));
  if (texture) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SetScaleFilter(renderer, texture.get());
  }
  return texture;
}
}  // namespace

std::size_t ShapeCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<int>()(k.width);
  h = HashCombine(h, static_cast<std::size_t>(k.height));
  h = HashCombine(h, static_cast<std::size_t>(k.radius));
  return HashCombine(h, static_cast<std::size_t>(k.outline));
}

const ShapeCache::Entry* ShapeCache::Get(int width, int height, float radius, float outline,
                                         std::uint64_t frame) {
  if (width <= 0 || height <= 0) return nullptr;
  // The raster clamps the radius to half the shorter side: a circle is one key whatever radius
  // asked for it (a popping circle's stepped radius and size round apart).
  radius = std::min(radius, static_cast<float>(std::min(width, height)) / 2);
  // Rounding to quarter pixels lets near-equal shapes share a texture: a radius of 5.1 becomes 20
  // and is drawn as 5.0. The raster below reads the key, not the arguments, so the picture does
  // not depend on which request came first.
  const Key key{width, height, static_cast<int>(std::lround(radius * 4)),
                static_cast<int>(std::lround(outline * 4))};
  // An entry without a texture records a failed attempt, which is not repeated while the entry
  // stays cached.
  if (Entry* e = cache_.Find(key, frame)) return e->texture ? e : nullptr;
  Entry e;
  e.texture = MakeTexture(renderer_, width, height, [&](std::uint32_t* px, int pitch) {
    RasterRoundedRect(px, width, height, pitch, static_cast<float>(key.radius) / 4,
                      static_cast<float>(key.outline) / 4);
  });
  e.width = width;
  e.height = height;
  Entry& stored = cache_.Insert(key, std::move(e), frame);
  return stored.texture ? &stored : nullptr;
}

void ShapeCache::PrepareCircles(int largest, std::uint64_t frame) {
  for (int n = 0;; ++n) {
    const int size = SizeTracker::Rung(n);
    if (size > largest) break;
    // Called for its caching alone. Half the size is the radius Get clamps larger ones to, so
    // later circle requests find this key.
    Get(size, size, static_cast<float>(size) / 2, 0, frame);
  }
}

void ShapeCache::PrepareGlowDots(int largest) {
  largest = std::clamp(largest, 1, kLargestGlow);
  // The vector only grows: after a call for 40, a call for 64 makes 41 to 64.
  if (static_cast<int>(glowDots_.size()) >= largest) return;
  glowDots_.reserve(static_cast<std::size_t>(largest));
  for (int size = static_cast<int>(glowDots_.size()) + 1; size <= largest; ++size) {
    Entry e;
    e.texture = MakeTexture(renderer_, size, size,
                            [&](std::uint32_t* px, int pitch) { RasterGlowDot(px, size, pitch); });
    if (e.texture) SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_ADD);
    e.width = e.height = size;
    // Stored even when the texture failed, because the index must stay size - 1.
    glowDots_.push_back(std::move(e));
  }
}

const ShapeCache::Entry* ShapeCache::GlowDot(int size) const {
  size = std::clamp(size, 1, kLargestGlow);
  if (size > static_cast<int>(glowDots_.size())) return nullptr;
  const Entry& e = glowDots_[static_cast<std::size_t>(size - 1)];
  return e.texture ? &e : nullptr;
}

void ShapeCache::Trim(std::uint64_t frame, std::uint64_t maxAge, std::uint64_t smallMaxAge) {
  cache_.Trim(frame, [&](const Entry& e) {
    return e.width * e.height <= kSmallPixels ? smallMaxAge : maxAge;
  });
}

}  // namespace frontend
