#include "frontend/texture_atlas.h"

#include <algorithm>
#include <array>
#include <functional>

namespace frontend {

namespace {
// One page of 2 MB: a screen's small textures take up to 0.65 million pixels of shelves, so
// the busiest screens have it packed anew now and then.
// Shelf heights: a texture goes on a shelf of the first height that holds it with its border,
// so a short label does not sit on a tall shape's shelf.
constexpr std::array<int, 5> kShelfHeights = {16, 32, 64, 128, 256};
// Textures taken: a row of text (a glyph page) up to a page wide, or a square shape; a tall
// wide picture (a title's glyphs) is one batch of its own anyway, and a few would fill a page.
bool Fits(int w, int h) {
  constexpr int kTallest = kShelfHeights.back() - 2;
  constexpr int kRow = 128 - 2;
  return (h <= kRow && w <= TextureAtlas::kPageWidth - 2) || (h <= kTallest && w <= kTallest);
}
// A shelf is emptied for new textures when none of its own was drawn for this many frames
// (a freed texture is never drawn again; a hidden one is copied again when it shows).
constexpr std::uint64_t kIdleFrames = 30;
// The most often the atlas starts empty (frames): when more textures are drawn than it holds,
// the rest are drawn on their own rather than copied again and again.
constexpr std::uint64_t kCompactionSpacing = 300;
constexpr std::size_t kMaxEntries = 1024;
constexpr std::size_t kMaxShelves = 256;
}  // namespace

TextureAtlas::TextureAtlas() : entries_(kMaxEntries) {
  free_.reserve(kMaxEntries);
  for (std::size_t i = kMaxEntries; i > 0; --i)
    free_.push_back(i - 1);
  shelves_.reserve(kMaxShelves);
  shelfLastUse_.reserve(kMaxShelves);
  new_.reserve(kMaxEntries);
}

void TextureAtlas::BeginFrame(SDL_Renderer* renderer) {
  ++frame_;
  if (renderer_ != renderer) {
    renderer_ = renderer;
    unsupported_ = SDL_RenderTargetSupported(renderer) == SDL_FALSE;
  }
  if (full_ && frame_ - lastCompaction_ >= kCompactionSpacing) {
    free_.clear();
    for (std::size_t i = entries_.size(); i > 0; --i) {
      entries_[i - 1].texture = nullptr;
      free_.push_back(i - 1);
    }
    shelves_.clear();
    top_ = 0;
    lastCompaction_ = frame_;
  }
  full_ = false;
  new_.clear();
}

void TextureAtlas::Forget(SDL_Texture* texture) {
  if (texture != nullptr) SDL_SetTextureUserData(texture, nullptr);
}

bool TextureAtlas::Find(SDL_Texture* texture, bool smooth, Place& place) {
  if (unsupported_ || texture == nullptr) return false;
  const auto* mine = static_cast<const Entry*>(SDL_GetTextureUserData(texture));
  const std::less<const Entry*> before;
  if (mine != nullptr && !before(mine, entries_.data()) &&
      before(mine, entries_.data() + entries_.size())) {
    Entry& e = entries_[static_cast<std::size_t>(mine - entries_.data())];
    if (e.texture == texture) {
      e.lastUse = frame_;
      place = e.place;
      return true;
    }
  }
  if (free_.empty()) {
    full_ = true;
    return false;
  }
  Uint32 format = 0;
  int access = 0, w = 0, h = 0;
  if (SDL_QueryTexture(texture, &format, &access, &w, &h) != 0) return false;
  // Textures whose pixels change every frame (render targets, streaming ones) stay apart.
  if (access != SDL_TEXTUREACCESS_STATIC || !Fits(w, h)) return false;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) return false;
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  if (!smooth) SDL_GetTextureScaleMode(texture, &scale);
  std::size_t shelf = 0;
  if (!Reserve(scale, w, h, place, shelf)) return false;
  Entry& entry = entries_[free_.back()];
  free_.pop_back();
  entry = Entry{texture, place, shelf, frame_};
  SDL_SetTextureUserData(texture, &entry);
  new_.push_back({texture, place});
  return true;
}

bool TextureAtlas::Reserve(SDL_ScaleMode scale, int w, int h, Place& place,
                           std::size_t& shelfIndex) {
  if (!page_ && !MakePage(scale)) return false;
  if (scale != pageScale_) return false;
  const int cellW = w + 2, cellH = h + 2;  // with the border
  const int height = *std::find_if(kShelfHeights.begin(), kShelfHeights.end(),
                                   [cellH](int shelf) { return shelf >= cellH; });
  Shelf* shelf = nullptr;
  for (Shelf& s : shelves_) {
    if (s.height == height && s.x + cellW <= kPageWidth) {
      shelf = &s;
      break;
    }
  }
  if (shelf == nullptr && shelves_.size() < kMaxShelves && top_ + height <= kPageHeight) {
    shelves_.push_back({top_, height, 0});
    top_ += height;
    shelf = &shelves_.back();
  }
  if (shelf == nullptr) shelf = Reclaim(height);
  if (shelf == nullptr) {
    full_ = true;
    return false;
  }
  place = {page_.get(), {shelf->x + 1, shelf->y + 1, w, h}, kPageWidth, kPageHeight};
  shelf->x += cellW;
  shelfIndex = static_cast<std::size_t>(shelf - shelves_.data());
  return true;
}

TextureAtlas::Shelf* TextureAtlas::Reclaim(int height) {
  shelfLastUse_.assign(shelves_.size(), 0);
  for (const Entry& e : entries_) {
    if (e.texture != nullptr) shelfLastUse_[e.shelf] = std::max(shelfLastUse_[e.shelf], e.lastUse);
  }
  Shelf* best = nullptr;
  for (std::size_t i = 0; i < shelves_.size(); ++i) {
    Shelf& s = shelves_[i];
    if (s.height < height || shelfLastUse_[i] + kIdleFrames >= frame_) continue;
    if (best == nullptr || s.height < best->height) best = &s;
  }
  if (best == nullptr) return nullptr;
  const auto index = static_cast<std::size_t>(best - shelves_.data());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].texture == nullptr || entries_[i].shelf != index) continue;
    entries_[i].texture = nullptr;
    free_.push_back(i);
  }
  best->x = 0;
  return best;
}

bool TextureAtlas::MakePage(SDL_ScaleMode scale) {
  // Its pixels are left as they are: a copy reads only what was written into it.
  page_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                kPageWidth, kPageHeight));
  if (!page_) {
    unsupported_ = true;
    return false;
  }
  SDL_SetTextureBlendMode(page_.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(page_.get(), scale);
  pageScale_ = scale;
  return true;
}

void TextureAtlas::CopyNew(SDL_Renderer* renderer) {
  if (new_.empty()) return;
  SDL_Texture* before = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, page_.get());
  for (const Copy& c : new_)
    CopyOne(renderer, c.texture, c.place);
  SDL_SetRenderTarget(renderer, before);
  new_.clear();
}

void TextureAtlas::CopyOne(SDL_Renderer* renderer, SDL_Texture* texture, const Place& place) {
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  // The pixels, then each edge row and column once more outside them, and the corners.
  const SDL_Rect& d = place.rect;
  const int w = d.w, h = d.h;
  const std::array<std::array<SDL_Rect, 2>, 9> pieces{{
      {{{0, 0, w, h}, {d.x, d.y, w, h}}},
      {{{0, 0, w, 1}, {d.x, d.y - 1, w, 1}}},
      {{{0, h - 1, w, 1}, {d.x, d.y + h, w, 1}}},
      {{{0, 0, 1, h}, {d.x - 1, d.y, 1, h}}},
      {{{w - 1, 0, 1, h}, {d.x + w, d.y, 1, h}}},
      {{{0, 0, 1, 1}, {d.x - 1, d.y - 1, 1, 1}}},
      {{{w - 1, 0, 1, 1}, {d.x + w, d.y - 1, 1, 1}}},
      {{{0, h - 1, 1, 1}, {d.x - 1, d.y + h, 1, 1}}},
      {{{w - 1, h - 1, 1, 1}, {d.x + w, d.y + h, 1, 1}}},
  }};
  for (const auto& [src, dst] : pieces)
    SDL_RenderCopy(renderer, texture, &src, &dst);
  SDL_SetTextureBlendMode(texture, blend);
  SDL_SetTextureColorMod(texture, r, g, b);
  SDL_SetTextureAlphaMod(texture, a);
}

}  // namespace frontend
