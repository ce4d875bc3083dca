#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "frontend/font_set.h"
#include "frontend/texture_cache.h"

namespace frontend {

// Glyphs for one renderer, white (drawing tints them), one per code point, pixel size, weight
// and outline width, packed into atlas textures: one per size, weight and outline, so that a
// label is drawn from one texture. An atlas grows as glyphs come (wider, taller, then a second
// page).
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
  struct Entry {
    SDL_Texture* texture = nullptr;  // the atlas page; null when the glyph could not be made
    SDL_Rect rect{};                 // the glyph's place in it
    int width = 0;
    int height = 0;
    int originX = 0;  // the pen's place in the glyph's bitmap
    int baseline = 0;
    std::uint64_t lastUse = 0;
    int page = -1;
    bool kept = false;  // made ahead for a label: kept until released, drawn or not
  };

  GlyphCache(SDL_Renderer* renderer, FontSet& fonts) : renderer_(renderer), fonts_(fonts) {}

  // The glyph; null when there is no font.
  const Entry* Get(const Key& key, std::uint64_t frame);
  // The same, made ahead of its use: not trimmed until ReleaseKept.
  const Entry* Keep(const Key& key, std::uint64_t frame);
  void ReleaseKept();
  // The glyph's page as a second texture, made on first use, for copies that scale it. SDL's
  // software renderer maps a texture to its target anew, allocating, each time the texture goes
  // from scaled copies to one-to-one copies or back; a texture that does only one never does.
  SDL_Texture* ScaledTexture(const Entry& e);
  // Drops glyphs unused for more than `maxAge` frames, and atlas pages left empty.
  void Trim(std::uint64_t frame, std::uint64_t maxAge);
  // Frees pages replaced by taller ones this frame (the frame's calls may still use them).
  void EndFrame() { retired_.clear(); }
  std::size_t size() const { return pages_.size(); }
  // Grows whenever a texture is made or a glyph is written into one.
  std::size_t made() const { return made_; }

 private:
  struct Page {
    Key size;  // codepoint unused
    TextureHandle texture;
    TextureHandle scaled;  // the same pixels, for scaled copies; null until asked for
    int width = 0;
    int height = 0;
    int x = 0, y = 0, row = 0;  // the shelf being filled
    int glyphs = 0;
    bool full = false;
  };

  bool Place(Entry& e, const Key& key);
  bool Upload(const Entry& e, const Key& key);
  bool Grow(int page, bool wider);
  TextureHandle NewPageTexture(int width, int height);
  void DrawGlyphs(int page, SDL_Texture* into);
  SurfaceHandle Render(const Key& key, int* originX, int* baseline);

  SDL_Renderer* renderer_;
  FontSet& fonts_;
  // Entries dropped by a trim leave their memory to the next ones.
  std::pmr::unsynchronized_pool_resource pool_;
  std::pmr::unordered_map<Key, Entry, KeyHash> glyphs_{&pool_};
  std::vector<std::unique_ptr<Page>> pages_;  // null where a page was dropped
  std::vector<TextureHandle> retired_;
  std::size_t made_ = 0;
};

}  // namespace frontend
