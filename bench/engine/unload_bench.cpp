// Cost of unloading a scene: every root not kept across loads destroyed at once, as a scene load
// does, for scenes of 1,000 to 20,000 objects laid out as canvases of 100 objects each.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "game_bench_setup.h"

namespace {

using bench::Quiet;
class Marker : public engine::Component {
  ENGINE_COMPONENT(Marker, engine::Component)
};

constexpr int kObjectsPerRoot = 100;

void BuildScene(engine::World& world, int objects) {
  engine::World::BuildScope scope(world);
  for (int made = 0; made < objects; made += kObjectsPerRoot) {
    engine::GameObject& root = world.CreateObject("Canvas");
    root.AddComponent<Marker>();
    for (int i = 1; i < kObjectsPerRoot; ++i)
      world.CreateObject("Element", &root).AddComponent<Marker>();
  }
}

void BM_UnloadScene(benchmark::State& state) {
  engine::Engine e(Quiet());
  engine::GameObject& kept = e.world().CreateObject("Kept");
  e.world().DontDestroyOnLoad(&kept);
  const int objects = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BuildScene(e.world(), objects);
    e.Step(0.01);
    state.ResumeTiming();
    e.world().DestroySceneObjects();
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_UnloadScene)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
