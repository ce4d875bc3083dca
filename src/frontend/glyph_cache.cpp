#include "frontend/glyph_cache.h"

#include <algorithm>
#include <cmath>

#include "frontend/texture_atlas.h"

namespace frontend {

namespace {
constexpr int kLargestPage = 2048;
constexpr int kGap = 1;  // transparent pixels between glyphs, so scaled copies do not bleed

bool SameSize(const GlyphCache::Key& a, const GlyphCache::Key& b) {
  return a.pixelSize == b.pixelSize && a.bold == b.bold && a.outline == b.outline;
}
}  // namespace

std::size_t GlyphCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<char32_t>()(k.codepoint);
  h = HashCombine(h, static_cast<std::size_t>(k.pixelSize));
  h = HashCombine(h, static_cast<std::size_t>(k.outline) * 2 + (k.bold ? 1 : 0));
  return h;
}

SurfaceHandle GlyphCache::Render(const Key& key, int* originX, int* baseline) {
  TTF_Font* plain = fonts_.Get(key.pixelSize, key.bold, 0);
  TTF_Font* font = key.outline > 0 ? fonts_.Get(key.pixelSize, key.bold, key.outline) : plain;
  if (plain == nullptr || font == nullptr) return nullptr;
  const auto c = static_cast<Uint32>(key.codepoint);
  int minx = 0;
  if (TTF_GlyphMetrics32(plain, c, &minx, nullptr, nullptr, nullptr, nullptr) != 0) return nullptr;
  SurfaceHandle surface(TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255}));
  if (!surface) return nullptr;
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  }
  // SDL_ttf puts the pen at x = max(0, -minx) and the baseline at the font's ascent; an outline
  // grows the bitmap by its width on every side.
  *originX = std::max(0, -minx) + key.outline;
  *baseline = TTF_FontAscent(plain) + key.outline;
  return surface;
}

const GlyphCache::Entry* GlyphCache::Get(const Key& key, std::uint64_t frame) {
  auto it = glyphs_.find(key);
  if (it == glyphs_.end()) {
    Entry e;
    SurfaceHandle surface = Render(key, &e.originX, &e.baseline);
    if (surface) {
      e.width = surface->w;
      e.height = surface->h;
      if (Place(e, key)) {
        Page& page = *pages_[static_cast<std::size_t>(e.page)];
        SDL_UpdateTexture(page.texture.get(), &e.rect, surface->pixels, surface->pitch);
        TextureAtlas::Forget(page.texture.get());
        if (page.twin) {
          SDL_UpdateTexture(page.twin.get(), &e.rect, surface->pixels, surface->pitch);
          TextureAtlas::Forget(page.twin.get());
        }
        ++made_;
      }
    }
    it = glyphs_.emplace(key, e).first;
  }
  Entry& e = it->second;
  e.lastUse = frame;
  return e.texture != nullptr ? &e : nullptr;
}

const GlyphCache::Entry* GlyphCache::Keep(const Key& key, std::uint64_t frame) {
  const Entry* e = Get(key, frame);
  glyphs_.find(key)->second.kept = true;
  return e;
}

void GlyphCache::ReleaseKept() {
  for (auto& [key, e] : glyphs_)
    e.kept = false;
}

bool GlyphCache::Place(Entry& e, const Key& key) {
  const int w = e.width + kGap, h = e.height + kGap;
  if (w > kLargestPage || h > kLargestPage) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      Page* p = pages_[i].get();
      if (p == nullptr || p->full || !SameSize(p->size, key)) continue;
      // A page made for a label's glyphs does not grow: a grown page's glyphs are rendered
      // again, where a glyph that comes later is one rendering on a page of its own.
      if (p->fitted && (p->x + w > p->width || h > p->height)) {
        p->full = true;
        continue;
      }
      // The first shelf grows wider; later glyphs go on the next shelf, the page taller.
      while (p->y == 0 && p->x + w > p->width && p->width < kLargestPage) {
        if (!Grow(static_cast<int>(i), true)) break;
        p = pages_[i].get();
      }
      if (p->x + w > p->width) {
        p->y += p->row;
        p->x = 0;
        p->row = 0;
      }
      while (p->y + h > p->height) {
        if (!Grow(static_cast<int>(i), false)) {
          p->full = true;
          break;
        }
        p = pages_[i].get();
      }
      if (p->full || p->x + w > p->width) continue;
      e.rect = {p->x, p->y, e.width, e.height};
      e.page = static_cast<int>(i);
      e.texture = p->texture.get();
      p->x += w;
      p->row = std::max(p->row, h);
      ++p->glyphs;
      return true;
    }
    // A new page, one shelf tall: as wide as the glyphs expected (with half a glyph to spare:
    // a bitmap may reach past its advance), or else two glyphs across, growing as more come
    // (most sizes draw a word or two).
    auto page = std::make_unique<Page>();
    page->size = key;
    int expected = 0;
    const int expectedWidth = ExpectedWidth(key, &expected);
    page->fitted = expected > 0;
    const int across = page->fitted ? expectedWidth + key.pixelSize / 2
                                    : 2 * (key.pixelSize + 2 * key.outline + kGap);
    page->width = std::clamp(across, 64, kLargestPage);
    page->width = std::max(page->width, w);
    page->height = h;
    page->texture = NewPageTexture(page->width, page->height);
    if (!page->texture) return false;
    ++made_;
    auto slot = std::find(pages_.begin(), pages_.end(), nullptr);
    if (slot != pages_.end()) {
      *slot = std::move(page);
    } else {
      pages_.push_back(std::move(page));
    }
  }
  return false;
}

int GlyphCache::ExpectedWidth(const Key& key, int* count) const {
  float ems = 0;
  *count = 0;
  for (std::size_t i = 0; i < expected_.size(); ++i) {
    const Expected& x = expected_[i];
    if (x.bold != key.bold) continue;
    if (glyphs_.contains({x.codepoint, key.pixelSize, x.bold, key.outline})) continue;
    const auto earlier = expected_.begin() + static_cast<std::ptrdiff_t>(i);
    if (std::any_of(expected_.begin(), earlier, [&](const Expected& y) {
          return y.codepoint == x.codepoint && y.bold == x.bold;
        })) {
      continue;  // a letter the label has twice is one glyph
    }
    ems += x.ems;
    ++*count;
  }
  return static_cast<int>(std::ceil(ems * static_cast<float>(key.pixelSize))) +
         *count * (2 * key.outline + kGap);
}

bool GlyphCache::Grow(int index, bool wider) {
  Page& p = *pages_[static_cast<std::size_t>(index)];
  if ((wider ? p.width : p.height) >= kLargestPage) return false;
  const int width = wider ? std::min(kLargestPage, p.width * 2) : p.width;
  const int height = wider ? p.height : std::min(kLargestPage, p.height * 2);
  TextureHandle taller = NewPageTexture(width, height);
  if (!taller) return false;
  DrawGlyphs(index, taller.get());
  for (auto& [key, e] : glyphs_) {
    if (e.page == index && e.texture != nullptr) e.texture = taller.get();
  }
  retired_.push_back(std::move(p.texture));
  p.texture = std::move(taller);
  // A twin grows with its page now, in a frame that rasterises anyway, rather than in the next
  // frame that scales a glyph of it.
  if (p.twin) {
    retired_.push_back(std::move(p.twin));
    p.twin = NewPageTexture(width, height);
    if (p.twin) DrawGlyphs(index, p.twin.get());
  }
  p.width = width;
  p.height = height;
  ++made_;
  return true;
}

TextureHandle GlyphCache::NewPageTexture(int width, int height) {
  TextureHandle texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          CacheAccess(renderer_), width, height));
  if (!texture) return texture;
  std::vector<std::uint32_t> clear(static_cast<std::size_t>(width) * height, 0);
  SDL_UpdateTexture(texture.get(), nullptr, clear.data(), width * 4);
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SetScaleFilter(renderer_, texture.get());
  return texture;
}

void GlyphCache::DrawGlyphs(int index, SDL_Texture* into) {
  // Textures cannot be read back on every renderer: the page's glyphs are drawn again.
  for (const auto& [key, e] : glyphs_) {
    if (e.page != index || e.texture == nullptr) continue;
    int originX = 0, baseline = 0;
    SurfaceHandle surface = Render(key, &originX, &baseline);
    if (surface) SDL_UpdateTexture(into, &e.rect, surface->pixels, surface->pitch);
  }
}

SDL_Texture* GlyphCache::TextureFor(const Entry& e, bool scaled) {
  if (!copyKindsApart_) return e.texture;
  Page& p = *pages_[static_cast<std::size_t>(e.page)];
  const Page::Copies wanted = scaled ? Page::Copies::Scaled : Page::Copies::OneToOne;
  if (p.textureCopies == Page::Copies::Unknown) p.textureCopies = wanted;
  if (p.textureCopies == wanted) return e.texture;
  if (!p.twin) {
    p.twin = NewPageTexture(p.width, p.height);
    if (!p.twin) return e.texture;
    DrawGlyphs(e.page, p.twin.get());
    ++made_;
  }
  return p.twin.get();
}

void GlyphCache::Trim(std::uint64_t frame, std::uint64_t maxAge) {
  std::erase_if(glyphs_, [&](auto& kv) {
    const Entry& e = kv.second;
    if (e.kept || frame - e.lastUse <= maxAge) return false;
    if (e.page >= 0) --pages_[static_cast<std::size_t>(e.page)]->glyphs;
    return true;
  });
  for (auto& page : pages_) {
    if (page != nullptr && page->glyphs == 0) page.reset();
  }
}

}  // namespace frontend
