#pragma once

#include <cstdint>

#include "frontend/texture_cache.h"

namespace frontend {

// White rounded-rectangle textures (filled, or rings for outlines) for one renderer, keyed by
// pixel size, corner radius and ring width; drawing tints them.
class ShapeCache {
 public:
  struct Key {
    int width = 0;
    int height = 0;
    int radius = 0;   // quarter pixels
    int outline = 0;  // quarter pixels; 0 = filled
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  using Entry = TextureCache<Key, KeyHash>::Entry;

  explicit ShapeCache(SDL_Renderer* renderer) : renderer_(renderer) {}

  const Entry* Get(int width, int height, float radius, float outline, std::uint64_t frame);
  // A soft glow dot for particles, `size` pixels across (sizes above 128 are scaled from 128).
  const Entry* GlowDot(int size, std::uint64_t frame);
  void Trim(std::uint64_t frame, std::uint64_t maxAge) { cache_.Trim(frame, maxAge); }
  std::size_t size() const { return cache_.size(); }
  std::size_t made() const { return cache_.made(); }

 private:
  SDL_Renderer* renderer_;
  TextureCache<Key, KeyHash> cache_;
};

}  // namespace frontend
