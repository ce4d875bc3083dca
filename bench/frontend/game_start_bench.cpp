// What making the question labels' glyphs ahead costs: they are made in the game scene's first
// drawn frame, so that the frame a game starts, and the game's frames, make none. Each is drawn
// offscreen at 1080x1920, with the glyphs written in it and the textures (atlas pages) added.
#include <benchmark/benchmark.h>

#include <memory>

#include "art/sprites.h"
#include "engine/engine.h"
#include "frontend/game_fonts.h"
#include "frontend/offscreen_renderer.h"
#include "gameplay/types.h"
#include "scenes/scenes.h"
#include "shell/game_manager.h"
#include "tween/shortcuts.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// Arg 0: the scene's first frame; otherwise the start frame of a game of that mode.
void GameSceneFrame(benchmark::State& state) {
  const bool first = state.range(0) == 0;
  const auto mode = static_cast<tintrix::GameMode>(state.range(0));
  double glyphs = 0, pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine::Options o;
    o.seed = 3;
    o.echoLog = false;
    o.httpWorkers = 1;
    o.screenWidth = kWidth;
    o.screenHeight = kHeight;
    engine::Engine engine(o);
    auto fonts = frontend::InstallGameFonts(engine);
    art::RegisterSprites(engine.assets());
    tween::Install(engine);
    scenes::RegisterScenes(engine);
    engine.LoadSceneNow(1);
    frontend::OffscreenRenderer renderer(fonts, kWidth, kHeight);
    for (int i = 0; i < 100 && !first; ++i) {  // the menu drawn
      engine.Step(0.01);
      renderer.Draw(engine);
    }
    const std::size_t writes = renderer.ui().glyphWrites();
    const std::size_t textures = renderer.ui().cachedTextures();
    if (!first) tintrix::GameManager::Instance->SetGameplayMode(static_cast<int>(mode));
    engine.Step(0.01);
    state.ResumeTiming();
    renderer.Draw(engine);
    state.PauseTiming();
    glyphs += static_cast<double>(renderer.ui().glyphWrites() - writes);
    pages += static_cast<double>(renderer.ui().cachedTextures()) - static_cast<double>(textures);
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["glyph writes"] = glyphs / n;
  state.counters["textures added"] = pages / n;
}
BENCHMARK(GameSceneFrame)
    ->Arg(0)
    ->Arg(static_cast<int>(tintrix::GameMode::Speed))
    ->Arg(static_cast<int>(tintrix::GameMode::Survival))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
