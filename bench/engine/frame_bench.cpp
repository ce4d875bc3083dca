// Cost of one engine frame and the heap allocations it makes: a synthetic scene of 1,000 active
// objects with 1,000 running tweens, and the real game scene in the middle of a game.
#include <benchmark/benchmark.h>

#include "data/db_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "game_bench_setup.h"
#include "gameplay/gameplay_manager.h"
#include "malloc_counter.h"
#include "presentation/fireworks.h"
#include "scenes/scenes.h"
#include "shell/game_manager.h"
#include "tween/shortcuts.h"

namespace {
// Allocations of the benchmark's thread while a benchmark runs, counted at malloc.
steady::MallocCounter counter;

using bench::EnterGameScene;
using bench::Quiet;

void StartCounting() {
  counter.Arm(false);
}
void ReportAllocations(benchmark::State& state) {
  state.counters["allocations_per_frame"] =
      static_cast<double>(counter.Disarm()) / static_cast<double>(state.iterations());
}

// A component that does a little work every frame, as the game's do.
class Spinner : public engine::Component {
  ENGINE_COMPONENT(Spinner, engine::Component)
 protected:
  void Update(float dt) override { transform().localEulerAngles.z += 90 * dt; }
};

void BM_Frame1000ObjectsAnd1000Tweens(benchmark::State& state) {
  engine::Engine e(Quiet());
  tween::Install(e);
  engine::GameObject& root = e.world().CreateObject("Root");
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject& o = e.world().CreateObject("Object", &root);
    o.AddComponent<Spinner>();
    tween::DOScale(o, {1.2f, 1.2f, 1}, 0.5f).SetLoops(-1, tween::LoopType::Yoyo);
  }
  for (int i = 0; i < 10; ++i)
    e.Step(0.01);
  StartCounting();
  for (auto _ : state)
    e.Step(0.01);
  ReportAllocations(state);
}
BENCHMARK(BM_Frame1000ObjectsAnd1000Tweens);

// The game scene during a question: cells at rest, the timer bar running, the title effect and
// menu sequences paused, nothing being created.
void BM_GameFrameDuringAQuestion(benchmark::State& state) {
  engine::Engine e(Quiet());
  EnterGameScene(e);
  for (int i = 0; i < 5; ++i)
    e.Step(0.01);
  auto& gameplay = *tintrix::GameManager::Instance->gameplay;
  gameplay.gameModeSettings[0]->questionChangeInterval = 1e6f;  // one question, held
  tintrix::GameManager::Instance->SetGameplayMode(0);
  for (int i = 0; i < 400; ++i)
    e.Step(0.01);  // past the flips, floaters and music fade
  StartCounting();
  for (auto _ : state)
    e.Step(0.01);
  ReportAllocations(state);
}
BENCHMARK(BM_GameFrameDuringAQuestion);

// The menu with every decorative effect running: the title's wave and colour drift, the shimmer,
// the rainbow subtitle, the star and the sparkle, the scrolling background, and fireworks.
void BM_MenuFrameWithEffectsAndFireworks(benchmark::State& state) {
  engine::Engine e(Quiet());
  EnterGameScene(e);
  for (int i = 0; i < 400; ++i)
    e.Step(0.01);  // past the first crest of the title's wave
  auto* fireworks = tintrix::GameManager::Instance->fireWorks;
  StartCounting();
  long long frames = 0;
  for (auto _ : state) {
    if (frames++ % 200 == 0) fireworks->PlayFireworks(0);
    e.Step(0.01);
  }
  ReportAllocations(state);
}
BENCHMARK(BM_MenuFrameWithEffectsAndFireworks);

}  // namespace

BENCHMARK_MAIN();
