#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "frontend/texture_cache.h"

namespace frontend {

// Sprite textures for one renderer: each SVG rasterised (SDL2_image) at the pixel size it is
// drawn, optionally with rounded corners, on first use.
class SpriteCache {
 public:
  struct Key {
    const engine::Sprite* sprite = nullptr;
    int width = 0;
    int height = 0;
    int radius = 0;             // quarter pixels
    std::uint32_t tint = 0;     // laid over: 0xRRGGBB the picture is multiplied by (baked only)
    std::uint32_t overlay = 0;  // 0xAARRGGBB laid over it; 0: the picture as it is
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  using Entry = TextureCache<Key, KeyHash>::Entry;

  explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}

  // The texture (aspect kept, so it may be smaller than asked on one axis), or null when the
  // SVG cannot be read; that is logged once per sprite.
  // Pictures without a transparent pixel are copied without blending.
  const Entry* Get(const engine::Sprite& sprite, int width, int height, float radius,
                   std::uint64_t frame);
  // The same picture multiplied by `tint` with `overlay` laid over it, as drawing a translucent
  // colour over it would show it.
  const Entry* GetBaked(const engine::Sprite& sprite, int width, int height, float radius,
                        SDL_Color tint, SDL_Color overlay, std::uint64_t frame);
  void Trim(std::uint64_t frame, std::uint64_t maxAge) { cache_.Trim(frame, maxAge); }
  std::size_t size() const { return cache_.size(); }
  std::size_t made() const { return cache_.made(); }

 private:
  Entry Make(const engine::Sprite& sprite, const Key& key, float radius);

  SDL_Renderer* renderer_;
  TextureCache<Key, KeyHash> cache_;
  std::vector<std::string> reported_;
};

// Rasterises an SVG document to an ARGB8888 surface that fits width × height (aspect kept).
SurfaceHandle RasteriseSvg(const std::string& svg, int width, int height);

}  // namespace frontend
