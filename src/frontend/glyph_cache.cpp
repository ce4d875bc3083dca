#include "frontend/glyph_cache.h"

#include <algorithm>

namespace frontend {

std::size_t GlyphCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<char32_t>()(k.codepoint);
  h = HashCombine(h, static_cast<std::size_t>(k.pixelSize));
  h = HashCombine(h, static_cast<std::size_t>(k.outline) * 2 + (k.bold ? 1 : 0));
  return h;
}

const GlyphCache::Entry* GlyphCache::Get(const Key& key, std::uint64_t frame) {
  if (Entry* e = cache_.Find(key, frame)) return e->texture ? e : nullptr;
  Entry& e = cache_.Insert(key, Make(key), frame);
  return e.texture ? &e : nullptr;
}

GlyphCache::Entry GlyphCache::Make(const Key& key) {
  Entry e;
  TTF_Font* plain = fonts_.Get(key.pixelSize, key.bold, 0);
  TTF_Font* font = key.outline > 0 ? fonts_.Get(key.pixelSize, key.bold, key.outline) : plain;
  if (plain == nullptr || font == nullptr) return e;
  const auto c = static_cast<Uint32>(key.codepoint);
  int minx = 0;
  if (TTF_GlyphMetrics32(plain, c, &minx, nullptr, nullptr, nullptr, nullptr) != 0) return e;
  SurfaceHandle surface(TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255}));
  if (!surface) return e;
  e.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!e.texture) return e;
  SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(e.texture.get(), SDL_ScaleModeLinear);
  e.width = surface->w;
  e.height = surface->h;
  // SDL_ttf puts the pen at x = max(0, -minx) and the baseline at the font's ascent; an outline
  // grows the bitmap by its width on every side.
  e.originX = std::max(0, -minx) + key.outline;
  e.baseline = TTF_FontAscent(plain) + key.outline;
  return e;
}

void GlyphCache::Trim(std::uint64_t frame, std::uint64_t maxAge) {
  cache_.Trim(frame, maxAge);
}

}  // namespace frontend
