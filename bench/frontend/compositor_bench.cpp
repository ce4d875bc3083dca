// The software compositor's fills and copies against SDL's software renderer making the same
// call, on a 1080x1920 XRGB8888 target (the window surface's format): time per call and per
// pixel (items are pixels). Run: build/bench/frontend/compositor_bench
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "frontend/sdl_handles.h"
#include "frontend/software_compositor.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kPictureWidth = 900, kPictureHeight = 282;  // the menu's title picture

// Passed to the benchmarks as an integer argument and cast back, so the order here gives the call
// numbers in the results: 0 is BlendedCopy, 5 is OpaqueFill.
enum class Call { BlendedCopy, TintedCopy, ScaledCopy, OpaqueCopy, TranslucentFill, OpaqueFill };

// The order of the members matters: they are destroyed in reverse, so the texture goes before its
// renderer and the renderer before the surface it draws on.
struct Setup {
  frontend::SurfaceHandle target{
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888)};
  frontend::RendererHandle renderer{SDL_CreateSoftwareRenderer(target.get())};
  frontend::TextureHandle picture;

  Setup() {
    picture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, kPictureWidth, kPictureHeight));
    void* pixels = nullptr;
    int pitch = 0;
    SDL_LockTexture(picture.get(), nullptr, &pixels, &pitch);
    // Like a title: clear around letters, opaque inside, soft edges between.
    for (int y = 0; y < kPictureHeight; ++y) {
      // The pitch is in bytes and may be larger than four times the width, so rows are stepped in
      // bytes before the cast to pixels.
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
      for (int x = 0; x < kPictureWidth; ++x) {
        // Of six diagonal bands two are clear, three opaque and one of mixed alpha. In row 0, x =
        // 14 gives band 2 and alpha 255; x = 35 gives band 5 and alpha 35 * 37 & 255 = 15.
        const int band = (x / 7 + y / 11) % 6;
        const Uint32 a = band < 2 ? 0 : band < 5 ? 255 : static_cast<Uint32>((x * 37) & 255);
        // The multiplication scatters the colours along the row; the mask keeps them to 24 bits,
        // clear of the alpha byte.
        row[x] = (a << 24) | static_cast<Uint32>(x * 2654435761u >> 8 & 0xffffff);
      }
    }
    SDL_UnlockTexture(picture.get());
    SDL_SetTextureScaleMode(picture.get(), SDL_ScaleModeNearest);
  }
};

struct Params {
  SDL_BlendMode blend;
  SDL_Color color;
  SDL_FRect dst;
  bool fill;
};

// Both benchmarks take their settings from here, so a call number means the same work in each.
// ScaledCopy is the one case that resizes: 900x282 to 990x310, about 1.1 times each way.
Params ParamsOf(Call call) {
  const SDL_FRect title{90, 219, kPictureWidth, kPictureHeight};
  const SDL_FRect screen{0, 0, kWidth, kHeight};
  switch (call) {
    case Call::BlendedCopy:
      return {SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, title, false};
    case Call::TintedCopy:
      return {SDL_BLENDMODE_BLEND, {200, 120, 40, 217}, title, false};
    case Call::ScaledCopy:
      return {SDL_BLENDMODE_BLEND, {200, 120, 40, 255}, {80, 200, 990, 310}, false};
    case Call::OpaqueCopy:
      return {SDL_BLENDMODE_NONE, {255, 255, 255, 255}, title, false};
    case Call::TranslucentFill:
      return {SDL_BLENDMODE_BLEND, {255, 255, 255, 10}, screen, true};
    case Call::OpaqueFill:
      return {SDL_BLENDMODE_NONE, {20, 24, 34, 255}, screen, true};
  }
  return {};
}

// Counts destination pixels, not source pixels: a title copy is 900 * 282 = 253,800 items per
// iteration.
void Items(benchmark::State& state, const SDL_FRect& dst) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dst.w) *
                          static_cast<int64_t>(dst.h));
}

void BM_Sdl(benchmark::State& state) {
  Setup s;
  const Params p = ParamsOf(static_cast<Call>(state.range(0)));
  SDL_SetTextureBlendMode(s.picture.get(), p.blend);
  SDL_SetTextureColorMod(s.picture.get(), p.color.r, p.color.g, p.color.b);
  SDL_SetTextureAlphaMod(s.picture.get(), p.color.a);
  // Fills use the renderer's draw colour and blend mode, copies use the texture's own; setting
  // both before the loop keeps the set-up out of the timing.
  SDL_SetRenderDrawBlendMode(s.renderer.get(), p.blend);
  SDL_SetRenderDrawColor(s.renderer.get(), p.color.r, p.color.g, p.color.b, p.color.a);
  const SDL_Rect src{0, 0, kPictureWidth, kPictureHeight};
  for (auto _ : state) {
    if (p.fill) {
      SDL_RenderFillRectF(s.renderer.get(), &p.dst);
    } else {
      SDL_RenderCopyF(s.renderer.get(), s.picture.get(), &src, &p.dst);
    }
    // SDL queues render commands, so without the flush the loop would time the queueing and not
    // the drawing.
    SDL_RenderFlush(s.renderer.get());
  }
  Items(state, p.dst);
}

void BM_Compositor(benchmark::State& state) {
  Setup s;
  const Params p = ParamsOf(static_cast<Call>(state.range(0)));
  frontend::SoftwareCompositor compositor(s.target.get());
  const SDL_Rect clip{0, 0, kWidth, kHeight};
  const SDL_Rect src{0, 0, kPictureWidth, kPictureHeight};
  for (auto _ : state) {
    const bool made = p.fill ? compositor.Fill(clip, p.dst, p.blend, p.color)
                             : compositor.Copy(clip, s.picture.get(), src, p.dst, p.blend, p.color);
    // A false result means the call was not made, so the run is reported as an error and not as a
    // very fast time.
    if (!made) state.SkipWithError("declined");
    // Makes the compiler treat the pixels written as used, so it can't drop the writes.
    benchmark::ClobberMemory();
  }
  Items(state, p.dst);
}

void Calls(benchmark::internal::Benchmark* b) {
  b->ArgName("call");
  for (Call c : {Call::BlendedCopy, Call::TintedCopy, Call::ScaledCopy, Call::OpaqueCopy,
                 Call::TranslucentFill, Call::OpaqueFill}) {
    b->Arg(static_cast<int>(c));
  }
}

BENCHMARK(BM_Sdl)->Apply(Calls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Compositor)->Apply(Calls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
