#pragma once

#include <cstdint>
#include <vector>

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
  // Makes the masks of filled circles at every stepped size up to `largest` not made yet: a circle
  // popping in passes the steps at a phase of its own, so each pop would meet a step the one
  // before skipped.
  void PrepareCircles(int largest, std::uint64_t frame);
  // Makes the soft glow dots for particles of every size from 1 to `largest` pixels across (at
  // most 128) that are not made yet. A firework's sparks shrink through every size in between
  // at random; all of a few dozen kilobytes each are made in one frame and kept, so no later
  // spark rasterises.
  void PrepareGlowDots(int largest);
  // A dot made by PrepareGlowDots, `size` pixels across (sizes above 128 are scaled from 128),
  // or null.
  const Entry* GlowDot(int size) const;
  // Drops textures unused for more than `maxAge` frames; small ones (a pop-in's tiles and small
  // masks at its stepped sizes, a few kilobytes each) only after `smallMaxAge`, so a panel shown
  // again within half a minute rasterises nothing, while large masks and tiles go early.
  void Trim(std::uint64_t frame, std::uint64_t maxAge, std::uint64_t smallMaxAge);
  std::size_t size() const { return cache_.size() + glowDots_.size(); }
  std::size_t made() const { return cache_.made(); }

 private:
  SDL_Renderer* renderer_;
  TextureCache<Key, KeyHash> cache_;
  std::vector<Entry> glowDots_;  // [size - 1]
};

}  // namespace frontend
