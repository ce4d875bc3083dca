/*
 * Draws the same calls twice on equal 32-bit surfaces, once through SDL's software renderer and
 * once through SoftwareCompositor, and compares the two pictures with Difference. Copy and Fill
 * are first checked alone, over parameter tables of rectangles crossed with formats, blend modes
 * and colours, where Copy's answer of made or declined is checked too. The last tests go through
 * DrawList, which uses the compositor only after SetOffscreenSurface, so one lambda makes both the
 * composed picture and the SDL reference. SDL queues render calls, so SDL_RenderFlush has to come
 * before a surface is read.
 */
#include "frontend/software_compositor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/draw_list.h"
#include "frontend/sdl_handles.h"

namespace frontend {
namespace {

// The colour formulas in Target and Picture rely on these small sizes to keep a channel inside its
// byte. Target's red is x * 10, which fits up to x = 25, and its green y * 12, up to y = 21; a
// larger target would spill into the next channel. The placings below also spell out 12 by 9 and
// count on what crosses a 24 by 20 edge.
constexpr int kWidth = 24, kHeight = 20;
constexpr int kTextureWidth = 12, kTextureHeight = 9;

// A target with something under every pixel: colours that vary, alpha too on ARGB.
SurfaceHandle Target(Uint32 format) {
  SurfaceHandle s(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format));
  for (int y = 0; y < kHeight; ++y) {
    // The pitch is in bytes and may exceed width * 4, so the row is found on a byte pointer before
    // the cast to pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kWidth; ++x) {
      // On ARGB the alpha falls from 255 at x = 0 to 255 - 115 = 140 at x = 23, so a wrong rule
      // for the target's alpha shows up as a difference.
      const Uint32 a = format == SDL_PIXELFORMAT_ARGB8888 ? 255 - (x * 5 % 120) : 0;
      row[x] = (a << 24) | (static_cast<Uint32>(x * 10) << 16) |
               (static_cast<Uint32>(y * 12) << 8) | static_cast<Uint32>(200 - x * 3 - y * 2);
    }
  }
  return s;
}

// Columns of clear, opaque and part-covered pixels, in colours that vary.
TextureHandle Picture(SDL_Renderer* renderer, Uint32 format) {
  // Streaming access is what lets SDL_LockTexture hand out the pixels; the static texture further
  // down is filled with SDL_UpdateTexture instead.
  TextureHandle t(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, kTextureWidth,
                                    kTextureHeight));
  void* pixels = nullptr;
  int pitch = 0;
  SDL_LockTexture(t.get(), nullptr, &pixels, &pitch);
  for (int y = 0; y < kTextureHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
    for (int x = 0; x < kTextureWidth; ++x) {
      // Part-covered alpha runs from 32 (x = 2, y = 0) to 201 (x = 11, y = 8). The same bits are
      // written for RGB888, where the top byte carries no alpha, so a copy that read it as
      // coverage would differ from SDL's.
      const Uint32 a = x % 3 == 0 ? 0 : x % 3 == 1 ? 255 : static_cast<Uint32>(30 + 20 * y + x);
      row[x] = (a << 24) | (static_cast<Uint32>(250 - x * 9) << 16) |
               (static_cast<Uint32>(40 + y * 20) << 8) | static_cast<Uint32>(x * 20 + y);
    }
  }
  SDL_UnlockTexture(t.get());
  // With nearest sampling a scaled copy picks whole texels, so a wrongly rounded source position
  // shows as another column's colour and coverage, not as a slight shade.
  SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeNearest);
  return t;
}

// The first pixel further than 2/255 from SDL's (alpha only where the target keeps it), or "".
std::string Difference(const SDL_Surface& ours, const SDL_Surface& sdl) {
  // Both surfaces must have the same size and a 32-bit format: the size and format of the first
  // are used to walk both.
  const bool alpha = ours.format->format == SDL_PIXELFORMAT_ARGB8888;
  for (int y = 0; y < ours.h; ++y) {
    for (int x = 0; x < ours.w; ++x) {
      const Uint32 a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(ours.pixels) +
                                                       y * ours.pitch)[x];
      const Uint32 b =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sdl.pixels) + y * sdl.pitch)[x];
      // Shifts 0, 8 and 16 are blue, green and red; 24 is alpha, reached only for ARGB8888 because
      // RGB888 leaves that byte unused.
      for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 255),
                  cb = static_cast<int>((b >> shift) & 255);
        if (std::abs(ca - cb) > 2) {
          char text[96];
          std::snprintf(text, sizeof text, "at (%d,%d): ours %08x, SDL's %08x", x, y, a, b);
          return text;
        }
      }
    }
  }
  return {};
}

// One copy to try: src is in whole texels and dst in floats, as SDL_RenderCopyF takes them.
struct Placing {
  const char* name;
  SDL_Rect src;
  SDL_FRect dst;
  SDL_Rect clip;  // w 0: none
  bool ours;      // made by the compositor (else it declines, leaving it to SDL)
};

// No change, colour only, alpha only, and both, so a shortcut for an unmodulated channel is tried
// next to the full calculation.
const SDL_Color kMods[] = {
    {255, 255, 255, 255}, {200, 90, 30, 255}, {255, 255, 255, 120}, {60, 200, 140, 90}};
const SDL_BlendMode kBlends[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
// Used for targets and sources alike, which gives four pairings of formats.
const Uint32 kFormats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888};

class CopyRectTest : public ::testing::TestWithParam<Placing> {};

TEST_P(CopyRectTest, MakesSdlsPicture) {
  const Placing& p = GetParam();
  for (Uint32 targetFormat : kFormats) {
    for (Uint32 sourceFormat : kFormats) {
      for (SDL_BlendMode blend : kBlends) {
        for (SDL_Color mod : kMods) {
          SCOPED_TRACE(std::string(SDL_GetPixelFormatName(targetFormat)) + " target, " +
                       SDL_GetPixelFormatName(sourceFormat) + " source, blend " +
                       std::to_string(blend) + ", mod " + std::to_string(mod.r) + "," +
                       std::to_string(mod.g) + "," + std::to_string(mod.b) + "," +
                       std::to_string(mod.a));
          // Both start from the same pattern, since blending depends on what lies below. The
          // handles are released in reverse order: texture, then renderer, then the surface it
          // draws on.
          SurfaceHandle sdl = Target(targetFormat), ours = Target(targetFormat);
          RendererHandle renderer(SDL_CreateSoftwareRenderer(sdl.get()));
          TextureHandle texture = Picture(renderer.get(), sourceFormat);
          SDL_SetTextureBlendMode(texture.get(), blend);
          SDL_SetTextureColorMod(texture.get(), mod.r, mod.g, mod.b);
          SDL_SetTextureAlphaMod(texture.get(), mod.a);
          // A null rectangle turns SDL's clipping off; the compositor takes a clip with each call
          // instead, so no clip becomes the whole target there.
          SDL_RenderSetClipRect(renderer.get(), p.clip.w > 0 ? &p.clip : nullptr);
          SDL_RenderCopyF(renderer.get(), texture.get(), &p.src, &p.dst);
          SDL_RenderFlush(renderer.get());

          SoftwareCompositor compositor(ours.get());
          const SDL_Rect clip = p.clip.w > 0 ? p.clip : SDL_Rect{0, 0, kWidth, kHeight};
          // SDL keeps the target's alpha its own way when it blends an opaque picture there.
          const bool made =
              p.ours && !(sourceFormat == SDL_PIXELFORMAT_RGB888 &&
                          targetFormat == SDL_PIXELFORMAT_ARGB8888 && blend != SDL_BLENDMODE_NONE);
          // The answer is checked before the picture, so a copy declined without need fails too.
          // After an expected refusal there is nothing of ours to compare.
          ASSERT_EQ(compositor.Copy(clip, texture.get(), p.src, p.dst, blend, mod), made);
          if (made) {
            ASSERT_EQ(Difference(*ours, *sdl), "");
          }
        }
      }
    }
  }
}

// The boundary between made and declined is what these rows pin down. ScaledUp ends at 2 + 19 = 21
// and 1 + 15 = 16, inside 24 by 20, while ScaledPartlyOutside ends at 10 + 19 = 29 and is cut.
// PartlyOutside is cut as well (17 + 12 = 29) but unscaled, so it is still made. FloatPosition has
// a size whose whole part, 12 by 9, equals its source. OutsideThePicture reads to 4 + 12 = 16 in a
// texture 12 wide.
INSTANTIATE_TEST_SUITE_P(
    Placings, CopyRectTest,
    ::testing::Values(
        Placing{"Whole", {0, 0, 12, 9}, {4, 5, 12, 9}, {}, true},
        Placing{"PartOfThePicture", {2, 1, 7, 6}, {10, 3, 7, 6}, {}, true},
        Placing{"FloatPosition", {0, 0, 12, 9}, {3.7f, 2.4f, 12.6f, 9.9f}, {}, true},
        Placing{"NegativeFloatPosition", {0, 0, 12, 9}, {-2.5f, -1.5f, 12, 9}, {}, true},
        Placing{"Clipped", {0, 0, 12, 9}, {4, 5, 12, 9}, {6, 7, 5, 4}, true},
        Placing{"PartlyOutside", {0, 0, 12, 9}, {17, 14, 12, 9}, {}, true},
        Placing{"ScaledUp", {0, 0, 12, 9}, {2, 1, 19, 15}, {}, true},
        Placing{"ScaledDown", {1, 1, 11, 8}, {5, 6, 7, 5}, {}, true},
        Placing{"ScaledAtFloatPosition", {0, 0, 12, 9}, {2.6f, 1.2f, 17.5f, 12.8f}, {}, true},
        // SDL re-rounds the source of a scaled copy that is cut short: it makes these itself.
        Placing{"ScaledAndClipped", {0, 0, 12, 9}, {2, 1, 19, 15}, {5, 5, 8, 8}, false},
        Placing{"ScaledPartlyOutside", {0, 0, 12, 9}, {10, 10, 19, 15}, {}, false},
        Placing{"OutsideThePicture", {4, 4, 12, 9}, {2, 2, 12, 9}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FillCase {
  const char* name;
  SDL_FRect dst;
  SDL_Rect clip;  // w 0: none
};

class FillRectTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillRectTest, MakesSdlsPicture) {
  const FillCase& f = GetParam();
  for (Uint32 targetFormat : kFormats) {
    for (SDL_BlendMode blend : kBlends) {
      // Opaque, half-way, almost clear and wholly clear: the last still replaces the target under
      // SDL_BLENDMODE_NONE, though it adds nothing under the other two modes.
      for (SDL_Color color : {SDL_Color{30, 200, 90, 255}, SDL_Color{250, 20, 120, 184},
                              SDL_Color{10, 10, 40, 10}, SDL_Color{0, 0, 0, 0}}) {
        SCOPED_TRACE(std::string(SDL_GetPixelFormatName(targetFormat)) + " target, blend " +
                     std::to_string(blend) + ", alpha " + std::to_string(color.a));
        SurfaceHandle sdl = Target(targetFormat), ours = Target(targetFormat);
        RendererHandle renderer(SDL_CreateSoftwareRenderer(sdl.get()));
        SDL_SetRenderDrawBlendMode(renderer.get(), blend);
        SDL_SetRenderDrawColor(renderer.get(), color.r, color.g, color.b, color.a);
        SDL_RenderSetClipRect(renderer.get(), f.clip.w > 0 ? &f.clip : nullptr);
        SDL_RenderFillRectF(renderer.get(), &f.dst);
        SDL_RenderFlush(renderer.get());

        SoftwareCompositor compositor(ours.get());
        const SDL_Rect clip = f.clip.w > 0 ? f.clip : SDL_Rect{0, 0, kWidth, kHeight};
        // Unlike Copy, Fill has no case here that it may decline, not even a clear colour or a
        // rectangle partly off the target.
        ASSERT_TRUE(compositor.Fill(clip, f.dst, blend, color));
        ASSERT_EQ(Difference(*ours, *sdl), "");
      }
    }
  }
}

// ThinnerThanAPixel spans 5.2 to 5.6, inside column 5; whether that column is filled is taken from
// SDL's picture. PartlyOutside crosses the left edge (-3) and the bottom one (15 + 10 = 25 of 20).
INSTANTIATE_TEST_SUITE_P(Rects, FillRectTest,
                         ::testing::Values(FillCase{"Whole", {0, 0, kWidth, kHeight}, {}},
                                           FillCase{"Inside", {3, 4, 10, 7}, {}},
                                           FillCase{"FloatRect", {1.6f, 2.3f, 5.5f, 4.8f}, {}},
                                           FillCase{"ThinnerThanAPixel", {5.2f, 3, 0.4f, 6}, {}},
                                           FillCase{"PartlyOutside", {-3, 15, 10, 10}, {}},
                                           FillCase{
                                               "Clipped", {0, 0, kWidth, kHeight}, {4, 3, 9, 8}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Construction on a 16-bit surface succeeds but leaves ok() false; Fill then returns false and
// TargetOf gives null, so a caller can fall back to SDL.
TEST(SoftwareCompositorTest, DeclinesTargetsItDoesNotKnow) {
  SurfaceHandle rgb565(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 16, SDL_PIXELFORMAT_RGB565));
  SoftwareCompositor compositor(rgb565.get());
  EXPECT_FALSE(compositor.ok());
  EXPECT_FALSE(compositor.Fill({0, 0, 8, 8}, {0, 0, 8, 8}, SDL_BLENDMODE_NONE, {1, 2, 3, 255}));
  RendererHandle renderer(SDL_CreateSoftwareRenderer(rgb565.get()));
  EXPECT_EQ(SoftwareCompositor::TargetOf(renderer.get(), rgb565.get()), nullptr);
}

// A frame that mixes what the compositor makes with what SDL still makes (a turned copy, a
// static texture) shows the same picture as one SDL makes whole: SDL's calls land in order.
TEST(SoftwareCompositorTest, AFrameMixedWithSdlsCallsKeepsItsOrder) {
  SurfaceHandle mixed = Target(SDL_PIXELFORMAT_ARGB8888), sdl = Target(SDL_PIXELFORMAT_ARGB8888);
  auto draw = [](SDL_Surface* surface, bool compose) {
    RendererHandle renderer(SDL_CreateSoftwareRenderer(surface));
    TextureHandle picture = Picture(renderer.get(), SDL_PIXELFORMAT_ARGB8888);
    TextureHandle still(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STATIC, 4, 4));
    // Sixteen pixels for the 4 by 4 texture, all bytes 0xff, thus opaque white; the pitch of 16
    // below is 4 pixels of 4 bytes.
    Uint32 white[16];
    std::memset(white, 0xff, sizeof white);
    SDL_UpdateTexture(still.get(), nullptr, white, 16);
    SDL_SetTextureBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(still.get(), SDL_BLENDMODE_BLEND);
    DrawList list;
    if (compose) list.SetOffscreenSurface(surface);
    list.Begin({0, 0, kWidth, kHeight});
    list.Fill({0, 0, kWidth, kHeight}, {20, 40, 60, 255});
    list.Copy(picture.get(), {0, 0, 12, 9}, {2, 2, 12, 9}, {255, 255, 255, 255},
              DrawList::Ink::Plain);
    // This and the calls after it overlap what was drawn before them, with blending, so a call
    // that lands early or late changes pixels. The turned copy has to lie over the first picture
    // and under the half-clear yellow fill, which itself lies under the static texture.
    list.CopyEx(picture.get(), {0, 0, 12, 9}, {6, 5, 12, 9}, {200, 255, 255, 255}, 30, {6, 4},
                SDL_FLIP_NONE, DrawList::Ink::Plain);
    list.Fill({4, 4, 12, 10}, {250, 250, 0, 128});
    list.Copy(still.get(), {0, 0, 4, 4}, {8, 8, 4, 4}, {0, 0, 255, 200}, DrawList::Ink::Plain);
    list.Copy(picture.get(), {0, 0, 12, 9}, {10, 10, 12, 9}, {255, 100, 100, 200},
              DrawList::Ink::Plain);
    list.Execute(renderer.get());
    SDL_RenderFlush(renderer.get());
  };
  draw(mixed.get(), true);
  draw(sdl.get(), false);
  EXPECT_EQ(Difference(*mixed, *sdl), "");
}

// Large calls are made only in the pieces later opaque calls leave showing: the picture is still
// the one SDL makes of every call.
struct Covering {
  const char* name;
  std::vector<SDL_Rect> opaque;  // filled opaque after the large calls
};

class CoveringTest : public ::testing::TestWithParam<Covering> {};

TEST_P(CoveringTest, ShowsWhatMakingEveryCallShows) {
  constexpr int kSide = 320;
  auto draw = [](SDL_Surface* surface, bool compose) {
    RendererHandle renderer(SDL_CreateSoftwareRenderer(surface));
    auto picture = [&](Uint32 seed, bool opaque) {
      TextureHandle t(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, kSide, kSide));
      void* pixels = nullptr;
      int pitch = 0;
      SDL_LockTexture(t.get(), nullptr, &pixels, &pitch);
      for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
        for (int x = 0; x < kSide; ++x) {
          // The veil's alpha climbs by 3 along x + y and wraps: 255 at 85, then 258 % 256 = 2 at
          // 86. Clear, faint and solid bands therefore cross wherever the covering rectangles cut
          // it.
          const Uint32 a = opaque ? 255 : static_cast<Uint32>((x + y) * 3 % 256);
          // The product wraps in unsigned arithmetic and is masked to 24 bits, giving a pattern in
          // which a piece copied from the wrong offset stands out.
          row[x] = (a << 24) | ((static_cast<Uint32>(x * y) * seed) & 0xffffff);
        }
      }
      SDL_UnlockTexture(t.get());
      SDL_SetTextureBlendMode(t.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      return t;
    };
    TextureHandle ground = picture(2654435761u, true), veil = picture(40503u, false);
    DrawList list;
    if (compose) list.SetOffscreenSurface(surface);
    list.Begin({0, 0, kSide, kSide});
    list.Fill({0, 0, kSide, kSide}, {9, 9, 9, 255});
    const SDL_Rect all{0, 0, kSide, kSide};
    list.Copy(ground.get(), all, {0, 0, kSide, kSide}, {255, 255, 255, 255}, DrawList::Ink::Plain);
    list.Copy(veil.get(), all, {0, 0, kSide, kSide}, {200, 255, 180, 230}, DrawList::Ink::Plain);
    for (const SDL_Rect& r : GetParam().opaque) {
      // Red and blue come from the rectangle's corner, so where two overlap the later one is
      // recognisable: strips at (0, 100) and (180, 90) get blue 100 and 90, and red 0 and 180.
      list.Fill({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                 static_cast<float>(r.h)},
                {static_cast<Uint8>(r.x), 90, static_cast<Uint8>(r.y), 255});
    }
    // A blended copy after the opaque fills hides nothing for certain: what lies beneath it, fill
    // or large picture, must already be right, as it shows through.
    list.Copy(veil.get(), {0, 0, 100, 100}, {110, 110, 100, 100}, {255, 255, 255, 255},
              DrawList::Ink::Plain);
    list.Execute(renderer.get());
    SDL_RenderFlush(renderer.get());
  };
  SurfaceHandle ours(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888));
  SurfaceHandle sdl(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888));
  draw(ours.get(), true);
  draw(sdl.get(), false);
  EXPECT_EQ(Difference(*ours, *sdl), "");
}

// QuartersLeaveAGap leaves one column, x = 159 for the top 160 rows, where the large copies must
// still appear. OverlappingStrips leaves only the corner from (200, 290) to the far edges.
// ManyTiles covers the top 264 rows and then leaves a thin frame around its last rectangle.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CoveringTest,
    ::testing::Values(
        Covering{"Nothing", {}}, Covering{"APanelsBox", {{40, 30, 250, 260}}},
        Covering{"QuartersCoverAll",
                 {{0, 0, 160, 160}, {160, 0, 160, 160}, {0, 160, 160, 160}, {160, 160, 160, 160}}},
        Covering{"QuartersLeaveAGap",
                 {{0, 0, 159, 160}, {160, 0, 160, 160}, {0, 160, 160, 160}, {160, 160, 160, 160}}},
        Covering{"OverlappingStrips", {{0, 0, 320, 120}, {0, 100, 200, 220}, {180, 90, 140, 200}}},
        Covering{"ManyTiles",
                 {{0, 0, 64, 64},
                  {64, 0, 64, 64},
                  {128, 0, 64, 64},
                  {192, 0, 64, 64},
                  {256, 0, 64, 64},
                  {0, 64, 320, 200},
                  {10, 270, 300, 40}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace frontend
