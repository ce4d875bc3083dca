#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>

#include "frontend/sdl_handles.h"

namespace frontend {

inline bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The access a cached texture is made with: streaming with SDL's software renderer, whose
// copies the software compositor makes from the texture's own pixels (locking a streaming
// texture there hands them over, no copy).
inline int CacheAccess(SDL_Renderer* renderer) {
  return IsSoftware(renderer) ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
}

// A texture of an ARGB8888 surface's pixels (SDL_CreateTextureFromSurface, made readable with
// SDL's software renderer).
inline SDL_Texture* TextureOf(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!IsSoftware(renderer) || surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    return SDL_CreateTextureFromSurface(renderer, surface);
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
  if (texture == nullptr) return nullptr;
  if (SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  return texture;
}

// How copies that scale a cached texture filter it. SDL's software renderer scales a tinted or
// blended copy with linear filtering through two temporary surfaces, per copy; its nearest
// scaling blits in place, so there the textures scale nearest.
inline void SetScaleFilter(SDL_Renderer* renderer, SDL_Texture* texture) {
  SDL_SetTextureScaleMode(texture,
                          IsSoftware(renderer) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

// Textures made for one renderer, kept while they are drawn. Entries not used for a while are
// dropped, so animated sizes do not pile up; a steady screen finds everything and allocates
// nothing.
template <class Key, class Hash>
class TextureCache {
 public:
  struct Entry {
    TextureHandle texture;  // null when making it failed (not retried)
    int width = 0;
    int height = 0;
    int originX = 0;  // glyphs: the pen's place in the bitmap
    int baseline = 0;
    std::uint64_t lastUse = 0;
  };

  Entry* Find(const Key& key, std::uint64_t frame) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.lastUse = frame;
    return &it->second;
  }
  Entry& Insert(const Key& key, Entry entry, std::uint64_t frame) {
    entry.lastUse = frame;
    ++made_;
    return entries_.insert_or_assign(key, std::move(entry)).first->second;
  }
  // Drops entries unused for more than `maxAge` frames.
  void Trim(std::uint64_t frame, std::uint64_t maxAge) {
    Trim(frame, [maxAge](const Entry&) { return maxAge; });
  }
  // `maxAgeOf(entry)`: how many frames that entry may go unused.
  template <class MaxAgeOf>
  void Trim(std::uint64_t frame, MaxAgeOf&& maxAgeOf) {
    std::erase_if(entries_,
                  [&](const auto& kv) { return frame - kv.second.lastUse > maxAgeOf(kv.second); });
  }
  std::size_t size() const { return entries_.size(); }
  // How many textures were made so far (a new one may reuse a dropped one's address).
  std::size_t made() const { return made_; }
  void Clear() { entries_.clear(); }

 private:
  std::unordered_map<Key, Entry, Hash> entries_;
  std::size_t made_ = 0;
};

// Mixes hash values (boost's hash_combine).
inline std::size_t HashCombine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace frontend
