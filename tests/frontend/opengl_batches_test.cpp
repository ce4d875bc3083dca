// A GPU renderer's draw list reorders calls into batches, draws small textures from an atlas
// page and makes each batch one geometry call: the picture must be the one the calls make in
// the order recorded. Needs a display (ctest runs it under xvfb-run; without one it skips).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <tuple>
#include <vector>

#include "draw_list_pixels.h"
#include "frontend/draw_list.h"
#include "frontend/sdl_handles.h"
#include "frontend/sdl_subsystem.h"

namespace frontend::testing {
namespace {

constexpr int kSize = 256;

class OpenGlBatches : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's driver leaves what it allocated at exit, which LeakSanitizer reports; the Release
    // build runs these.
    GTEST_SKIP() << "Mesa's OpenGL driver under the address sanitizer";
#endif
    video_ = std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO);
    if (!video_->ok()) GTEST_SKIP() << "no display (" << SDL_GetError() << ")";
    window_.reset(SDL_CreateWindow("batches", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN));
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (window_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_.get(), &info) != 0 ||
        std::string_view(info.name) != "opengl") {
      GTEST_SKIP() << "no OpenGL renderer: " << SDL_GetError();
    }
  }

  SDL_Texture* Texture(int w, int h, int seed, SDL_ScaleMode scale = SDL_ScaleModeLinear) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        pixels[static_cast<std::size_t>(y * w + x)] =
            static_cast<std::uint32_t>(0x60 + (x * 5 + y * 3 + seed * 17) % 0xA0) << 24 |
            static_cast<std::uint32_t>(seed * 50 + x * 9) % 256 << 16 |
            static_cast<std::uint32_t>(y * 11) % 256 << 8 | static_cast<std::uint32_t>(x ^ y);
      }
    }
    textures_.emplace_back(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, w, h));
    SDL_Texture* t = textures_.back().get();
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, scale);
    return t;
  }

  std::vector<std::uint32_t> Pixels(const std::function<void(DrawList&)>& record, bool grouped,
                                    bool smooth = false) {
    DrawOptions options;
    options.grouped = grouped;
    options.smooth = smooth;
    options.frames = 2;  // the second draws from the atlas's copies
    options.background = {30, 40, 50, 255};
    return DrawListPixels(renderer_.get(), kSize, record, options);
  }

  std::unique_ptr<SdlSubsystem> video_;
  WindowHandle window_;
  RendererHandle renderer_;
  std::vector<TextureHandle> textures_;
};

TEST_F(OpenGlBatches, BatchesFromTheAtlasShowThePictureOfTheCallsInOrder) {
  SDL_Texture* shapes[] = {Texture(40, 40, 1), Texture(24, 24, 2), Texture(60, 20, 3),
                           Texture(16, 16, 4, SDL_ScaleModeNearest)};
  SDL_Texture* large = Texture(300, 200, 5);  // drawn on its own
  auto record = [&](DrawList& list) {
    const SDL_Color white{255, 255, 255, 255};
    list.Fill({0, 0, kSize, 120}, {60, 30, 90, 255});
    list.Copy(large, {40, 30, 200, 100}, {10, 130, 200, 100}, {255, 255, 255, 200},
              DrawList::Ink::Plain);
    // Past the texture's edge: SDL copies the part inside it.
    list.Copy(large, {250, 150, 100, 100}, {200, 10, 50, 50}, white, DrawList::Ink::Plain);
    // Shapes of four textures interleaved, tinted, faded, scaled, some overlapping the fills
    // laid between them, so the batches may move only some of them.
    for (int i = 0; i < 12; ++i) {
      SDL_Texture* t = shapes[i % 4];
      int w = 0, h = 0;
      SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
      const float x = static_cast<float>((i * 37) % 200), y = static_cast<float>((i * 53) % 200);
      const float scale = i % 3 == 0 ? 1.5f : 1.0f;
      const auto level = static_cast<Uint8>(120 + i * 10);
      list.Copy(t, {0, 0, w, h}, {x, y, w * scale, h * scale}, {255, level, 200, level},
                DrawList::Ink::Plain);
      if (i % 5 == 4) list.Fill({x - 10, y + 5, 50, 12}, {250, 250, 0, 140});
    }
    list.CopyEx(shapes[0], {0, 0, 40, 40}, {150, 150, 40, 40}, white, 20, {20, 20}, SDL_FLIP_NONE,
                DrawList::Ink::Plain);
    // Under a clip that cuts some of them.
    list.SetClip({100, 100, 80, 80});
    for (int i = 0; i < 4; ++i) {
      list.Copy(shapes[i], {0, 0, 16, 16},
                {90.0f + static_cast<float>(i) * 20, 95.0f + static_cast<float>(i) * 15, 32, 32},
                white, DrawList::Ink::Plain);
    }
    list.SetClip({0, 0, kSize, kSize});
    // Textured quads, scaled and texel for pixel (as glyphs are), and an untextured one.
    for (const auto& [t, x, side] :
         {std::tuple{shapes[1], 200.0f, 40.0f}, std::tuple{shapes[1], 150.0f, 24.0f},
          std::tuple{static_cast<SDL_Texture*>(nullptr), 20.0f, 40.0f}}) {
      const int first = static_cast<int>(list.vertices().size());
      const int firstIndex = static_cast<int>(list.indices().size());
      const float y = 200;
      list.vertices().push_back({{x, y}, white, {0, 0}});
      list.vertices().push_back({{x + side, y}, {255, 0, 0, 200}, {1, 0}});
      list.vertices().push_back({{x + side, y + side}, white, {1, 1}});
      list.vertices().push_back({{x, y + side}, {0, 0, 255, 200}, {0, 1}});
      for (int i : {0, 1, 2, 0, 2, 3})
        list.indices().push_back(i);
      list.Geometry(t, first, firstIndex, DrawList::Ink::Plain);
    }
  };
  const Difference d = Compare(Pixels(record, false), Pixels(record, true), kSize);
  EXPECT_EQ(d.pixels, 0u) << d;
}

// Textures that filter linearly by design are sampled nearest by the calls that show them texel
// for pixel, and linearly again by those that scale them: the same picture either way.
TEST_F(OpenGlBatches, TexelForPixelCopiesSampleNearestAndScaledOnesLinearly) {
  SDL_Texture* tile = Texture(300, 200, 6);
  SDL_Texture* shape = Texture(40, 40, 7);
  auto exactOnly = [&](DrawList& list) {
    list.Copy(tile, {0, 0, 300, 200}, {-20, 10, 300, 200}, {255, 255, 255, 255},
              DrawList::Ink::Plain);
    list.Copy(shape, {0, 0, 40, 40}, {200, 150, 40, 40}, {255, 255, 255, 255},
              DrawList::Ink::Plain);
  };
  auto both = [&](DrawList& list) {
    exactOnly(list);
    // Over it, so it cannot join the copy above: the same picture scaled.
    list.Fill({0, 0, 100, 100}, {200, 0, 0, 120});
    list.Copy(tile, {10, 10, 100, 60}, {30.5f, 40, 150, 90}, {255, 255, 255, 255},
              DrawList::Ink::Plain);
  };
  for (const auto& record :
       {std::function<void(DrawList&)>(exactOnly), std::function<void(DrawList&)>(both)}) {
    for (SDL_Texture* t : {tile, shape})  // as made (the last frame may have left them nearest)
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    const Difference d = Compare(Pixels(record, false), Pixels(record, true, true), kSize);
    EXPECT_EQ(d.pixels, 0u) << d;
  }
  // The last batch of the tile scaled it; before that the tile was drawn nearest.
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(tile, &mode);
  EXPECT_EQ(mode, SDL_ScaleModeLinear);
  Pixels(exactOnly, true, true);
  SDL_GetTextureScaleMode(tile, &mode);
  EXPECT_EQ(mode, SDL_ScaleModeNearest);
}

}  // namespace
}  // namespace frontend::testing
