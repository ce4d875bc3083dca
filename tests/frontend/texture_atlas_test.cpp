#include "frontend/texture_atlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw_list_pixels.h"
#include "frontend/draw_list.h"
#include "frontend/sdl_handles.h"

namespace frontend::testing {
namespace {

constexpr int kSize = 256;

// Pixels whose every value differs by place and by picture, so a piece read from the wrong
// place (a neighbour in the page, an older copy) shows.
std::uint32_t Pattern(int seed, int x, int y) {
  return static_cast<std::uint32_t>(0x80 + (seed * 29 + x * 7 + y) % 0x80) << 24 |
         static_cast<std::uint32_t>(seed * 40 + x * 3) % 256 << 16 |
         static_cast<std::uint32_t>(y * 5 + seed) % 256 << 8 | static_cast<std::uint32_t>(x ^ y);
}

// SDL's software renderer draws into textures too, so the atlas's copies can be read back.
class AtlasTest : public ::testing::Test {
 protected:
  AtlasTest()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_.get())) {}

  SDL_Texture* Texture(int w, int h, int seed, int access = SDL_TEXTUREACCESS_STATIC) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels[static_cast<std::size_t>(y * w + x)] = Pattern(seed, x, y);
    textures_.emplace_back(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, access, w, h));
    SDL_Texture* t = textures_.back().get();
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
  }

  // The pixels of `r` in `page`.
  std::vector<std::uint32_t> Read(SDL_Texture* page, const SDL_Rect& r) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(r.w) * r.h);
    SDL_SetRenderTarget(renderer_.get(), page);
    SDL_RenderReadPixels(renderer_.get(), &r, SDL_PIXELFORMAT_ARGB8888, out.data(), r.w * 4);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    return out;
  }

  // Looks `textures` up in one frame and makes the copies; false if any stays on its own.
  bool Frame(TextureAtlas& atlas, const std::vector<SDL_Texture*>& textures,
             std::vector<TextureAtlas::Place>* places = nullptr) {
    atlas.BeginFrame(renderer_.get());
    bool all = true;
    for (SDL_Texture* t : textures) {
      TextureAtlas::Place p;
      all = atlas.Find(t, false, p) && all;
      if (places != nullptr) places->push_back(p);
    }
    atlas.CopyNew(renderer_.get());
    return all;
  }

  SurfaceHandle surface_;
  RendererHandle renderer_;
  std::vector<TextureHandle> textures_;
};

TEST_F(AtlasTest, APageHoldsTheTexturesPixelsWithItsEdgesRepeatedAround) {
  TextureAtlas atlas;
  SDL_Texture* a = Texture(20, 12, 1);
  SDL_Texture* b = Texture(7, 30, 2);
  std::vector<TextureAtlas::Place> places;
  ASSERT_TRUE(Frame(atlas, {a, b}, &places));
  EXPECT_EQ(places[0].page, places[1].page);
  for (int i = 0; i < 2; ++i) {
    const SDL_Rect r = places[static_cast<std::size_t>(i)].rect;
    const SDL_Rect around{r.x - 1, r.y - 1, r.w + 2, r.h + 2};
    const std::vector<std::uint32_t> got = Read(places[static_cast<std::size_t>(i)].page, around);
    for (int y = 0; y < around.h; ++y) {
      for (int x = 0; x < around.w; ++x) {
        // Outside the texture, the nearest edge pixel.
        const int tx = std::clamp(x - 1, 0, r.w - 1), ty = std::clamp(y - 1, 0, r.h - 1);
        ASSERT_EQ(got[static_cast<std::size_t>(y * around.w + x)], Pattern(i + 1, tx, ty))
            << "texture " << i << " at " << x - 1 << "," << y - 1;
      }
    }
  }
}

TEST_F(AtlasTest, ATextureIsCopiedOnceAndAgainOnlyWhenItsPixelsChange) {
  TextureAtlas atlas;
  SDL_Texture* a = Texture(16, 16, 3);
  std::vector<TextureAtlas::Place> first, second, third;
  ASSERT_TRUE(Frame(atlas, {a}, &first));
  ASSERT_TRUE(Frame(atlas, {a}, &second));
  EXPECT_TRUE(SDL_RectEquals(&first[0].rect, &second[0].rect));

  std::vector<std::uint32_t> white(16 * 16, 0xFFFFFFFFu);
  SDL_UpdateTexture(a, nullptr, white.data(), 16 * 4);
  TextureAtlas::Forget(a);
  ASSERT_TRUE(Frame(atlas, {a}, &third));
  EXPECT_EQ(Read(third[0].page, third[0].rect), white);
}

TEST_F(AtlasTest, TexturesThatChangeOrDoNotFitStayApart) {
  TextureAtlas atlas;
  struct Case {
    const char* what;
    int w, h, access;
  };
  const Case cases[] = {
      {"a streaming texture", 16, 16, SDL_TEXTUREACCESS_STREAMING},
      {"a render target", 16, 16, SDL_TEXTUREACCESS_TARGET},
      {"a tall and wide picture", 300, 200, SDL_TEXTUREACCESS_STATIC},
      {"wider than a page", TextureAtlas::kPageWidth, 20, SDL_TEXTUREACCESS_STATIC},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Frame(atlas, {Texture(c.w, c.h, 4, c.access)})) << c.what;
  }
  EXPECT_TRUE(Frame(atlas, {Texture(900, 40, 5), Texture(200, 200, 6)})) << "a row, a square";
}

TEST_F(AtlasTest, AFullAtlasGivesIdleTexturesRoomToNewOnes) {
  TextureAtlas atlas;
  // 254-pixel squares: four to a shelf of 256, the page full of such shelves.
  const int shelves = TextureAtlas::kPageHeight / 256;
  std::vector<SDL_Texture*> early, late;
  for (int i = 0; i < 4 * shelves; ++i)
    early.push_back(Texture(254, 254, i));
  for (int i = 0; i < 4; ++i)
    late.push_back(Texture(254, 254, 20 + i));
  ASSERT_TRUE(Frame(atlas, early));
  // All drawn just now: no room.
  EXPECT_FALSE(Frame(atlas, {late[0]}));
  // The last shelf's textures go unused a while; the others are drawn every frame.
  const std::vector<SDL_Texture*> kept(early.begin(), early.end() - 4);
  for (int f = 0; f < 40; ++f)
    Frame(atlas, kept);
  std::vector<TextureAtlas::Place> places;
  EXPECT_TRUE(Frame(atlas, late, &places));
  EXPECT_EQ(Read(places[3].page, places[3].rect)[254 * 10 + 7], Pattern(23, 7, 10));
  // The textures still drawn kept their places and pixels.
  std::vector<TextureAtlas::Place> keptPlaces;
  ASSERT_TRUE(Frame(atlas, kept, &keptPlaces));
  EXPECT_EQ(Read(keptPlaces[2].page, keptPlaces[2].rect)[254 * 3 + 200], Pattern(2, 200, 3));
}

TEST_F(AtlasTest, WhenNothingIsIdleTheAtlasIsPackedAnewFromWhatIsDrawn) {
  TextureAtlas atlas;
  // Two labels to a shelf of 128, the page full of such shelves.
  const int shelves = TextureAtlas::kPageHeight / 128;
  std::vector<SDL_Texture*> labels;
  for (int i = 0; i < 2 * shelves; ++i)
    labels.push_back(Texture(500, 100, i));
  ASSERT_TRUE(Frame(atlas, labels));
  // From now on one label of each shelf is drawn, so no shelf is idle, and a wide row comes.
  std::vector<SDL_Texture*> drawn;
  for (std::size_t i = 0; i < labels.size(); i += 2)
    drawn.push_back(labels[i]);
  drawn.push_back(Texture(TextureAtlas::kPageWidth - 2, 100, 30));
  EXPECT_FALSE(Frame(atlas, drawn));
  int frames = 1;
  while (!Frame(atlas, drawn) && frames < 400)
    ++frames;
  EXPECT_LT(frames, 400);
  EXPECT_GT(frames, 30) << "packed anew only now and then";
  std::vector<TextureAtlas::Place> places;
  ASSERT_TRUE(Frame(atlas, drawn, &places));
  EXPECT_EQ(Read(places.back().page, places.back().rect)[999], Pattern(30, 999, 0));
  EXPECT_EQ(Read(places[1].page, places[1].rect)[500 * 60 + 3], Pattern(2, 3, 60));
}

// What a GPU renderer's draw list makes from the atlas is what it makes from the textures.
TEST_F(AtlasTest, CopiesAndGeometryFromTheAtlasShowTheSamePicture) {
  SDL_Texture* a = Texture(40, 30, 1);
  SDL_Texture* b = Texture(25, 25, 2);
  SDL_Texture* c = Texture(64, 16, 3);
  auto record = [&](DrawList& list) {
    const SDL_Color white{255, 255, 255, 255}, tint{200, 120, 90, 180};
    list.Copy(a, {0, 0, 40, 30}, {5, 5, 40, 30}, white, DrawList::Ink::Plain);
    list.Copy(b, {5, 5, 10, 10}, {60, 5, 30, 30}, tint, DrawList::Ink::Plain);     // part, scaled
    list.Copy(c, {48, 0, 32, 16}, {100, 5, 32, 16}, white, DrawList::Ink::Plain);  // past it
    list.CopyEx(a, {0, 0, 40, 30}, {20, 60, 40, 30}, tint, 30, {20, 15}, SDL_FLIP_HORIZONTAL,
                DrawList::Ink::Plain);
    // A textured quad, and one whose coordinates reach past its texture.
    for (float reach : {1.0f, 1.5f}) {
      const int first = static_cast<int>(list.vertices().size());
      const int firstIndex = static_cast<int>(list.indices().size());
      const float x = reach == 1 ? 120 : 180, y = 80;
      list.vertices().push_back({{x, y}, white, {0, 0}});
      list.vertices().push_back({{x + 50, y}, white, {reach, 0}});
      list.vertices().push_back({{x + 50, y + 40}, tint, {reach, reach}});
      list.vertices().push_back({{x, y + 40}, tint, {0, reach}});
      for (int i : {0, 1, 2, 0, 2, 3})
        list.indices().push_back(i);  // from the call's first vertex
      list.Geometry(b, first, firstIndex, DrawList::Ink::Plain);
    }
  };
  DrawOptions options;
  options.frames = 2;  // the second frame finds the copies made
  options.background = {30, 40, 50, 255};
  const std::vector<std::uint32_t> plain = DrawListPixels(renderer_.get(), kSize, record, options);
  options.grouped = true;
  const Difference d =
      Compare(plain, DrawListPixels(renderer_.get(), kSize, record, options), kSize);
  EXPECT_EQ(d.pixels, 0u) << d;
}

}  // namespace
}  // namespace frontend::testing
