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
  // The glyphs asked for next (a label's characters, drawn at one pixel size), each with its
  // advance in ems of that size. A page made for them is as wide as those not yet held and
  // does not grow (glyphs that come later go on another page), where growing by doubling would
  // leave up to half of it empty (a label popping in makes a page at each stepped size).
  void ClearExpected() { expected_.clear(); }
  void Expect(char32_t codepoint, bool bold, float ems) {
    expected_.push_back({codepoint, bold, ems});
  }
  // The texture to copy the glyph from, for copies that scale it or copy it one to one. SDL's
  // software renderer maps a texture to its target anew, allocating, each time the texture goes
  // from scaled copies to one-to-one copies or back; a texture that does only one never does.
  // So a page serves the first kind of copy asked of it, and a second texture of the same
  // pixels, made on first use, the other: pages at the stepped sizes of a pop-in are only ever
  // scaled and hold one texture.
  SDL_Texture* TextureFor(const Entry& e, bool scaled);
  // Off when our software compositor makes the copies: SDL's mapping is then never involved,
  // and every page serves both kinds from its one texture.
  void KeepCopyKindsApart(bool on) { copyKindsApart_ = on; }
  // Drops glyphs unused for more than `maxAge` frames, and atlas pages left empty.
  void Trim(std::uint64_t frame, std::uint64_t maxAge);
  // Frees pages replaced by taller ones this frame (the frame's calls may still use them).
  void EndFrame() { retired_.clear(); }
  std::size_t size() const { return pages_.size(); }
  // Grows whenever a texture is made or a glyph is written into one.
  std::size_t made() const { return made_; }

 private:
  bool copyKindsApart_ = true;
  struct Page {
    Key size;  // codepoint unused
    TextureHandle texture;
    TextureHandle twin;  // the same pixels, for the other kind of copy; null until asked for
    enum class Copies : std::uint8_t { Unknown, OneToOne, Scaled };
    Copies textureCopies = Copies::Unknown;  // the kind `texture` serves
    int width = 0;
    int height = 0;
    int x = 0, y = 0, row = 0;  // the shelf being filled
    int glyphs = 0;
    bool full = false;
    bool fitted = false;  // made as wide as the glyphs expected; does not grow
  };

  bool Place(Entry& e, const Key& key);
  // Pixels across the expected glyphs of `key`'s size not yet held, and how many there are.
  int ExpectedWidth(const Key& key, int* count) const;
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
  struct Expected {
    char32_t codepoint;
    bool bold;
    float ems;
  };
  std::vector<Expected> expected_;  // kept from label to label: no allocation once grown
};

}  // namespace frontend
