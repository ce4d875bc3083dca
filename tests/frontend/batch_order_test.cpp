#include "frontend/batch_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "draw_list_pixels.h"
#include "frontend/draw_list.h"
#include "frontend/sdl_handles.h"

namespace frontend::testing {
namespace {

constexpr int kSize = 320;

struct Pictures {
  SDL_Texture* picture = nullptr;  // opaque, of the output's size
  SDL_Texture* tile = nullptr;     // opaque, a quarter of the output
  SDL_Texture* glass = nullptr;    // translucent
  SDL_Texture* ink = nullptr;      // translucent
};

void Copy(DrawList& list, SDL_Texture* t, int w, int h, float x, float y) {
  list.Copy(t, {0, 0, w, h}, {x, y, static_cast<float>(w), static_cast<float>(h)},
            {255, 255, 255, 255}, DrawList::Ink::Plain);
}

// A draw list made with and without grouping into batches, on SDL's software renderer (the
// grouped path is the GPU renderers', but the picture it gives must be the same anywhere).
class BatchTest : public ::testing::Test {
 protected:
  BatchTest()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_.get())) {
    // Pictures whose every pixel differs, so a piece copied from the wrong place shows.
    p_.picture = Texture(kSize, kSize, SDL_BLENDMODE_NONE, [](int x, int y) {
      return 0xFF000000u | static_cast<std::uint32_t>(x * 3) << 16 |
             static_cast<std::uint32_t>(y * 5 & 0xFF) << 8 | static_cast<std::uint32_t>(x ^ y);
    });
    p_.tile = Texture(160, 160, SDL_BLENDMODE_NONE, [](int x, int y) {
      return 0xFF000000u | static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x);
    });
    p_.glass = Texture(64, 64, SDL_BLENDMODE_BLEND, [](int x, int y) {
      return static_cast<std::uint32_t>(128 + x) << 24 | 0x00FF00u | static_cast<std::uint32_t>(y);
    });
    p_.ink = Texture(64, 64, SDL_BLENDMODE_BLEND, [](int x, int) {
      return static_cast<std::uint32_t>(x * 4) << 24 | 0xFF0000u;
    });
  }

  SDL_Texture* Texture(int w, int h, SDL_BlendMode blend,
                       const std::function<std::uint32_t(int, int)>& pixel) {
    SurfaceHandle s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < h; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < w; ++x)
        row[x] = pixel(x, y);
    }
    textures_.emplace_back(SDL_CreateTextureFromSurface(renderer_.get(), s.get()));
    SDL_SetTextureBlendMode(textures_.back().get(), blend);
    return textures_.back().get();
  }

  std::vector<std::uint32_t> Pixels(const std::function<void(DrawList&)>& record, bool grouped) {
    DrawOptions options;
    options.grouped = grouped;
    return DrawListPixels(renderer_.get(), kSize, record, options);
  }

  // The plan of a recorded list, and how many batches it makes.
  static int Batches(DrawList& list, BatchPlan& plan) {
    PlanBatches(list.commands(), list.commands().size(), plan);
    int batches = 0;
    const DrawList::Command* last = nullptr;
    for (std::int32_t i : plan.order) {
      const DrawList::Command& c = list.commands()[static_cast<std::size_t>(i)];
      if (last == nullptr || !SameBatch(*last, c)) ++batches;
      last = &c;
    }
    return batches;
  }

  SurfaceHandle surface_;
  RendererHandle renderer_;
  std::vector<TextureHandle> textures_;
  Pictures p_;
};

struct Scene {
  const char* what;
  std::function<void(const Pictures&, DrawList&)> record;
  int batches;  // when grouped
};

void PrintTo(const Scene& s, std::ostream* os) {
  *os << s.what;
}

class BatchSceneTest : public BatchTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(BatchSceneTest, GroupedShowsTheSamePicture) {
  auto record = [this](DrawList& list) { GetParam().record(p_, list); };
  const Difference d = Compare(Pixels(record, false), Pixels(record, true), kSize);
  EXPECT_EQ(d.pixels, 0u) << GetParam().what << ": " << d;

  DrawList list;
  list.Begin({0, 0, kSize, kSize});
  record(list);
  BatchPlan plan;
  EXPECT_EQ(Batches(list, plan), GetParam().batches) << GetParam().what;
}

void Interleaved(const Pictures& s, DrawList& list, float gap) {
  for (int i = 0; i < 3; ++i) {
    const float x = static_cast<float>(i) * (64 + gap);
    Copy(list, s.glass, 64, 64, x, 10);
    Copy(list, s.ink, 64, 64, x + 20, 40);
  }
}

// Four tiles, two by two, rows `pitch` apart.
void Tiles(const Pictures& s, DrawList& list, int pitch) {
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column)
      Copy(list, s.tile, 160, 160, static_cast<float>(column * 160),
           static_cast<float>(row * pitch));
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, BatchSceneTest,
    ::testing::Values(
        // Two textures taking turns, apart: each texture's copies are one batch.
        Scene{"apart", [](const Pictures& s, DrawList& l) { Interleaved(s, l, 40); }, 2},
        // Each copy lies on the one before and the one after: nothing may move.
        Scene{"overlapping", [](const Pictures& s, DrawList& l) { Interleaved(s, l, -30); }, 6},
        // A copy cut by a clip keeps it; one the clip does not cut may join a batch under
        // another clip that holds it.
        Scene{"clipped",
              [](const Pictures& s, DrawList& l) {
                l.SetClip({0, 0, 100, kSize});
                Copy(l, s.glass, 64, 64, 70, 0);
                Copy(l, s.glass, 64, 64, 0, 100);
                l.SetClip({0, 0, kSize, kSize});
                Copy(l, s.ink, 64, 64, 200, 0);
                Copy(l, s.glass, 64, 64, 0, 200);
                l.SetClip({0, 0, 100, kSize});
                Copy(l, s.glass, 64, 64, 70, 250);
              },
              2},
        // A background the opaque tiles after it cover together is not drawn.
        Scene{"covered background",
              [](const Pictures& s, DrawList& l) {
                l.Fill({0, 0, kSize, kSize}, {200, 10, 10, 255});
                Copy(l, s.ink, 64, 64, 10, 10);
                Tiles(s, l, 160);
                Copy(l, s.glass, 64, 64, 100, 100);
              },
              3},
        // One pixel row the tiles leave bare: the background stays.
        Scene{"background with a gap",
              [](const Pictures& s, DrawList& l) {
                l.Fill({0, 0, kSize, kSize}, {200, 10, 10, 255});
                Tiles(s, l, 161);
              },
              2},
        // A held layer under a panel: the opaque box hides part of it, which is left out; what
        // was drawn between them there is hidden too, and what crosses the box's edge shows.
        Scene{"held layer under a box",
              [](const Pictures& s, DrawList& l) {
                Copy(l, s.picture, kSize - 10, kSize, 10, 0);
                Copy(l, s.glass, 64, 64, 100, 100);
                Copy(l, s.glass, 64, 64, 20, 250);
                l.Fill({40, 30, 260, 270}, {30, 60, 90, 255});
                Copy(l, s.ink, 64, 64, 10, 20);
              },
              4}),
    [](const ::testing::TestParamInfo<Scene>& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST_F(BatchTest, TheHiddenPartOfAHeldLayerIsLeftOut) {
  DrawList list;
  list.Begin({0, 0, kSize, kSize});
  Copy(list, p_.picture, kSize, kSize, 0, 0);
  list.Fill({40, 30, 260, 270}, {30, 60, 90, 255});
  BatchPlan plan;
  Batches(list, plan);
  const SDL_Rect hole = plan.holes[0];
  EXPECT_TRUE(hole.x == 40 && hole.y == 30 && hole.w == 260 && hole.h == 270)
      << hole.x << "," << hole.y << " " << hole.w << "x" << hole.h;
  std::array<SDL_Rect, 4> pieces{};
  const int n = PiecesAround(list.commands()[0].bounds, hole, pieces);
  int area = 0;
  for (int i = 0; i < n; ++i)
    area += pieces[static_cast<std::size_t>(i)].w * pieces[static_cast<std::size_t>(i)].h;
  EXPECT_EQ(area, kSize * kSize - 260 * 270);
}

}  // namespace
}  // namespace frontend::testing
