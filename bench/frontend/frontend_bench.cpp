// Cost of drawing with SDL's software renderer (what headless screenshots use, and the floor
// of what a window costs), and of starting up to the first drawn frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "art/sounds.h"
#include "art/sprites.h"
#include "busy_screen.h"
#include "engine/engine.h"
#include "frontend/game_fonts.h"
#include "frontend/offscreen_renderer.h"

// Counts heap allocations, so the benchmark can show that a steady frame makes none.
std::atomic<long> heapAllocations{0};

void* operator new(std::size_t size) {
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

engine::Engine::Options Options(int width, int height) {
  engine::Engine::Options o;
  o.seed = 1;
  o.echoLog = false;
  o.httpWorkers = 1;
  o.screenWidth = width;
  o.screenHeight = height;
  return o;
}

// One frame of play drawn: the engine's step and the drawing of the busy screen.
void BusyFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  engine::Engine engine(Options(width, height));
  auto fonts = frontend::InstallGameFonts(engine);
  art::RegisterSprites(engine.assets());
  engine.scenes().Register(0, "Busy", bench::BuildBusyScreen);
  engine.LoadSceneNow(0);
  frontend::OffscreenRenderer renderer(fonts, width, height);
  int frame = 0;
  // Warm the caches: every texture of the screen is made once.
  for (; frame < 300; ++frame) {
    engine.Step(0.01);
    bench::AnimateBusyScreen(engine.world(), frame);
    renderer.Draw(engine);
  }
  const long before = heapAllocations.load();
  long drawAllocations = 0;
  for (auto _ : state) {
    engine.Step(0.01);
    bench::AnimateBusyScreen(engine.world(), frame++);
    const long drawStart = heapAllocations.load();
    renderer.Draw(engine);
    drawAllocations += heapAllocations.load() - drawStart;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(heapAllocations.load() - before) / frames;
  state.counters["draw allocs/frame"] = static_cast<double>(drawAllocations) / frames;
  state.counters["glyphs"] = renderer.ui().lastFrame().glyphs;
  state.counters["images"] = renderer.ui().lastFrame().images;
  state.counters["textures"] = static_cast<double>(renderer.ui().cachedTextures());
}
BENCHMARK(BusyFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame: the engine, the fonts, the art, a scene, a renderer.
void StartUpToFirstFrame(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "tintrix-bench-startup";
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    engine::Engine::Options options = Options(1080, 1920);
    options.dataDir = dir;
    engine::Engine engine(options);
    auto fonts = frontend::InstallGameFonts(engine);
    art::RegisterSprites(engine.assets());
    art::RegisterSounds(engine.assets());
    engine.scenes().Register(0, "Busy", bench::BuildBusyScreen);
    engine.LoadSceneNow(0);
    engine.Step(0.01);
    frontend::OffscreenRenderer renderer(fonts, 1080, 1920);
    renderer.Draw(engine);
    benchmark::DoNotOptimize(renderer.PixelAt(540, 960));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
