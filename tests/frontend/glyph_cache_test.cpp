#include "frontend/glyph_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "frontend/font_locator.h"

namespace frontend {
namespace {

class GlyphCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const FontFiles files = LocateGameFonts();
    if (!files.found()) GTEST_SKIP() << "no font on this system";
    fonts_ = std::make_unique<FontSet>(files);
    target_.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(target_);
    renderer_.reset(SDL_CreateSoftwareRenderer(target_.get()));
    ASSERT_TRUE(renderer_);
    cache_ = std::make_unique<GlyphCache>(renderer_.get(), *fonts_);
  }

  const GlyphCache::Entry* Get(char32_t c, int size, std::uint64_t frame = 1) {
    return cache_->Get({c, size, true, 0}, frame);
  }

  std::unique_ptr<FontSet> fonts_;
  SurfaceHandle target_;
  RendererHandle renderer_;
  std::unique_ptr<GlyphCache> cache_;
};

// A page copied only scaled (a pop-in's stepped size) holds one texture; a second is made only
// when the page is copied one to one as well, and it holds the same glyphs.
TEST_F(GlyphCacheTest, APageHoldsASecondTextureOnlyWhenCopiedBothWays) {
  const GlyphCache::Entry* a = Get(U'A', 40);
  ASSERT_NE(a, nullptr);
  const std::size_t made = cache_->made();
  EXPECT_EQ(cache_->TextureFor(*a, true), a->texture);
  EXPECT_EQ(cache_->TextureFor(*a, true), a->texture);
  EXPECT_EQ(cache_->made(), made);

  SDL_Texture* oneToOne = cache_->TextureFor(*a, false);
  EXPECT_NE(oneToOne, a->texture);
  EXPECT_EQ(cache_->TextureFor(*a, false), oneToOne);
  EXPECT_EQ(cache_->TextureFor(*a, true), a->texture);

  // Both show the glyph alike.
  auto draw = [&](SDL_Texture* texture) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture, &a->rect, nullptr);
    const auto* px = static_cast<const Uint32*>(target_->pixels);
    return std::vector<Uint32>(px, px + target_->w * target_->h);
  };
  EXPECT_EQ(draw(oneToOne), draw(a->texture));
}

// Where our compositor makes the copies, SDL never maps a page, so a page copied both ways
// keeps its one texture (a second one would be a page's worth of memory for nothing).
// A GPU renderer draws pages from copies in its atlas: a glyph written into a page afterwards
// must make the atlas copy the page again.
TEST_F(GlyphCacheTest, AGlyphAddedToAPageTellsTheAtlasItsPixelsChanged) {
  const GlyphCache::Entry* a = Get(U'A', 40);
  ASSERT_NE(a, nullptr);
  SDL_Texture* page = a->texture;
  int copied = 0;
  SDL_SetTextureUserData(page, &copied);  // what the atlas leaves on a texture it copied
  Get(U'A', 40);
  EXPECT_EQ(SDL_GetTextureUserData(page), &copied) << "nothing written";
  const GlyphCache::Entry* b = Get(U'B', 40);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->texture, page);
  EXPECT_EQ(SDL_GetTextureUserData(page), nullptr);
}

TEST_F(GlyphCacheTest, APageKeepsOneTextureWhenCopyKindsNeedNotBeApart) {
  cache_->KeepCopyKindsApart(false);
  const GlyphCache::Entry* a = Get(U'A', 40);
  ASSERT_NE(a, nullptr);
  const std::size_t made = cache_->made();
  EXPECT_EQ(cache_->TextureFor(*a, true), a->texture);
  EXPECT_EQ(cache_->TextureFor(*a, false), a->texture);
  EXPECT_EQ(cache_->made(), made);
}

// A word told ahead fits the page made for it: no glyph moves to a grown page, and the page is
// not much wider than the word. A glyph that comes later goes on a page of its own, leaving
// the word's page as it was.
TEST_F(GlyphCacheTest, APageMadeForExpectedGlyphsFitsThemWithoutGrowing) {
  constexpr std::u32string_view kWord = U"Sound effects";
  constexpr int kSize = 50;
  TTF_Font* font = fonts_->Get(kSize, true, 0);
  ASSERT_NE(font, nullptr);
  int advance = 0;
  for (char32_t c : kWord) {
    int a = 0;
    TTF_GlyphMetrics32(font, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr, &a);
    cache_->Expect(c, true, static_cast<float>(a) / kSize);
    advance += a;
  }
  SDL_Texture* page = nullptr;
  for (char32_t c : kWord) {
    const GlyphCache::Entry* e = Get(c, kSize);
    if (e == nullptr) continue;  // the space has no bitmap
    if (page == nullptr) page = e->texture;
    EXPECT_EQ(e->texture, page) << "page grew at " << static_cast<char>(c);
  }
  cache_->ClearExpected();
  int w = 0, h = 0;
  SDL_QueryTexture(page, nullptr, nullptr, &w, &h);
  EXPECT_LT(w, advance * 5 / 4 + 64);
  // Wide capitals the word did not have: the page's spare room goes within a few.
  SDL_Texture* later = page;
  for (char32_t c : std::u32string_view(U"MWQMWQ"))
    later = Get(c, kSize)->texture;
  EXPECT_NE(later, page);
  EXPECT_EQ(Get(U'S', kSize)->texture, page);

  // Unannounced glyphs of another size start a small page and grow it.
  const GlyphCache::Entry* first = Get(U'S', kSize + 10);
  SDL_Texture* small = first->texture;
  SDL_QueryTexture(small, nullptr, nullptr, &w, &h);
  EXPECT_LT(w, 4 * (kSize + 10));
  for (char32_t c : kWord)
    Get(c, kSize + 10);
  EXPECT_NE(Get(U'S', kSize + 10)->texture, small);
}

}  // namespace
}  // namespace frontend
