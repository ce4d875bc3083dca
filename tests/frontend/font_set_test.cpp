/*
 * Checks that a font set can serve many sizes from shared open faces without changing what is
 * drawn. Glyphs are rendered into plain pixel records, so a face resized from another size can be
 * compared with one from a new set asked for that size alone. Both tests skip when no font files
 * are located.
 */
#include "frontend/font_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/font_locator.h"

namespace frontend {
namespace {

struct Drawn {
  int w = 0, h = 0, ascent = 0;
  std::vector<Uint32> pixels;
  bool operator==(const Drawn&) const = default;
};

// A null font or a failed render gives an empty record, and two empty records compare equal, so
// callers must check that something was drawn.
Drawn Draw(TTF_Font* font, char32_t c) {
  Drawn d;
  if (font == nullptr) return d;
  SurfaceHandle s(TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), {255, 255, 255, 255}));
  if (!s) return d;
  SurfaceHandle argb(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  d.w = argb->w;
  d.h = argb->h;
  d.ascent = TTF_FontAscent(font);
  // Rows are copied one by one because the pitch may be wider than the visible pixels; padding
  // must not enter the comparison.
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * argb->pitch);
    d.pixels.insert(d.pixels.end(), row, row + argb->w);
  }
  return d;
}

struct FaceCase {
  int size;
  bool bold;
  int outline;
};

class FontSetFaceTest : public ::testing::TestWithParam<FaceCase> {};

// One face serves every size: resized from another size, it draws what a face opened at the
// size draws, outline and hinting included.
TEST_P(FontSetFaceTest, AResizedFaceDrawsAsOneOpenedAtItsSize) {
  const FontFiles files = LocateGameFonts();
  if (!files.found()) GTEST_SKIP() << "no font on this system";
  const FaceCase& c = GetParam();
  FontSet resized(files);
  ASSERT_TRUE(resized.ok());
  // The first size differs from the tested one, for example 87 before 40, so the next Get has to
  // resize.
  const Drawn before = Draw(resized.Get(c.size * 2 + 7, c.bold, c.outline), U'g');
  const Drawn after = Draw(resized.Get(c.size, c.bold, c.outline), U'g');
  FontSet fresh(files);
  const Drawn expected = Draw(fresh.Get(c.size, c.bold, c.outline), U'g');
  // Without this, two failed draws would pass as equal.
  ASSERT_GT(expected.w, 0);
  EXPECT_NE(before, expected);  // it did draw at another size first
  EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Faces, FontSetFaceTest,
                         ::testing::Values(FaceCase{40, false, 0}, FaceCase{72, true, 0},
                                           FaceCase{56, true, 5}, FaceCase{13, false, 0}));

// A label growing through thirty sizes keeps one font open, not thirty.
TEST(FontSet, SizesShareTheirFacesOpenFont) {
  const FontFiles files = LocateGameFonts();
  if (!files.found()) GTEST_SKIP() << "no font on this system";
  FontSet fonts(files);
  for (int size = 30; size < 60; ++size) {
    ASSERT_NE(fonts.Get(size, true, 0), nullptr);
    ASSERT_NE(fonts.Get(size, true, 4), nullptr);
  }
  // Sixty requests, thirty sizes at outlines 0 and 4, leave one font open per outline.
  EXPECT_EQ(fonts.openCount(), 2u);
}

}  // namespace
}  // namespace frontend
