#pragma once

#include <cstdint>

#include "frontend/font_set.h"
#include "frontend/texture_cache.h"

namespace frontend {

// Glyph textures for one renderer, white (drawing tints them), one per code point, pixel size,
// weight and outline width.
class GlyphCache {
 public:
  struct Key {
    char32_t codepoint = 0;
    int pixelSize = 0;
    bool bold = false;
    int outline = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  using Entry = TextureCache<Key, KeyHash>::Entry;

  GlyphCache(SDL_Renderer* renderer, FontSet& fonts) : renderer_(renderer), fonts_(fonts) {}

  // The glyph's texture; `originX` and `baseline` place the pen's origin inside it. Null when
  // there is no font.
  const Entry* Get(const Key& key, std::uint64_t frame);
  void Trim(std::uint64_t frame, std::uint64_t maxAge);
  std::size_t size() const { return cache_.size(); }
  std::size_t made() const { return cache_.made(); }

 private:
  Entry Make(const Key& key);

  SDL_Renderer* renderer_;
  FontSet& fonts_;
  TextureCache<Key, KeyHash> cache_;
};

}  // namespace frontend
