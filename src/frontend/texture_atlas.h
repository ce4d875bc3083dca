#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "frontend/sdl_handles.h"

namespace frontend {

// Copies of small textures gathered into a large one, for GPU renderers: calls that copy
// different small textures (shapes, sprites, glyph pages) can then be made in one batch. A
// change of texture costs a draw call's state change, about 50 µs with Mesa's llvmpipe.
//
// A texture is copied into a page, by the GPU, in the first frame it is drawn, with a border
// of its edge pixels so a filtered copy reads there what it would at the texture's edge. Its
// entry is found again through the texture's user data, which points at it (and is checked to
// be this atlas's and to name this texture): a texture made at a freed one's address carries
// none. Pixels written into a texture after it was drawn must be reported (Forget).
class TextureAtlas {
 public:
  struct Place {
    SDL_Texture* page = nullptr;
    SDL_Rect rect{};  // the texture's pixels in the page
    int pageWidth = 0;
    int pageHeight = 0;
  };

  TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // Called before a frame's lookups. When textures found no room and no idle shelf, the atlas
  // starts empty here (never within a frame): what is drawn is copied again, packed anew.
  void BeginFrame(SDL_Renderer* renderer);
  // Where `texture`'s pixels are, or will be once CopyNew is called; false when it is drawn on
  // its own (too large, not a static texture, no room, or the renderer has no render targets).
  // `smooth`: the texture filters linearly by design, whatever its filter now.
  bool Find(SDL_Texture* texture, bool smooth, Place& place);
  // Copies the textures first found this frame into their pages (before any is drawn).
  void CopyNew(SDL_Renderer* renderer);
  // `texture`'s pixels changed: its copy is made again when it is next drawn.
  static void Forget(SDL_Texture* texture);

  static constexpr int kPageWidth = 1024;
  static constexpr int kPageHeight = 512;

 private:
  // A row of the page holding textures of one height class.
  struct Shelf {
    int y, height, x;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;  // null: free
    Place place;
    std::size_t shelf = 0;
    std::uint64_t lastUse = 0;
  };
  struct Copy {
    SDL_Texture* texture;
    Place place;
  };
  bool Reserve(SDL_ScaleMode scale, int w, int h, Place& place, std::size_t& shelf);
  // Empties the lowest shelf at least `height` tall none of whose textures was drawn lately.
  Shelf* Reclaim(int height);
  // Made for the first texture taken, with its filter: textures filtered otherwise stay apart.
  bool MakePage(SDL_ScaleMode scale);
  static void CopyOne(SDL_Renderer* renderer, SDL_Texture* texture, const Place& place);

  SDL_Renderer* renderer_ = nullptr;
  TextureHandle page_;
  SDL_ScaleMode pageScale_ = SDL_ScaleModeLinear;
  int top_ = 0;  // where the page's next shelf starts
  std::vector<Shelf> shelves_;
  std::vector<Entry> entries_;  // of a fixed size: user data points into it
  std::vector<std::size_t> free_;
  std::vector<Copy> new_;
  std::vector<std::uint64_t> shelfLastUse_;
  std::uint64_t frame_ = 0;
  std::uint64_t lastCompaction_ = 0;
  bool full_ = false;
  bool unsupported_ = false;
};

}  // namespace frontend
