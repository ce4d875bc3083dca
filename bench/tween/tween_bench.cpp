// Cost of TweenManager::Update in steady play. Allocation-freedom is checked by tween_alloc_tests.
#include <benchmark/benchmark.h>

#include <deque>

#include "engine/math.h"
#include "tween/tween_manager.h"

namespace {

using engine::Color;
using engine::Vec3;
using tween::Ease;
using tween::LoopType;
using tween::TweenManager;

// Storage for the animated values. The tween callbacks hold references to the elements, and a
// deque keeps those valid while it grows at the end; a vector would move its elements.
struct Values {
  std::deque<float> floats;
  std::deque<Vec3> vectors;
  std::deque<Color> colors;
};

void AddFloatTween(TweenManager& mgr, Values& values) {
  float& f = values.floats.emplace_back(0.0f);
  // Endless back-and-forth loops keep the tween from finishing, so the load stays the same however
  // many iterations are timed.
  mgr.To([&f] { return f; }, [&f](float v) { f = v; }, 1, 0.5f).SetLoops(-1, LoopType::Yoyo);
}

void BM_Update1000FloatTweens(benchmark::State& state) {
  TweenManager mgr;
  Values values;
  for (int i = 0; i < 1000; ++i)
    AddFloatTween(mgr, values);
  // One update before timing leaves the work of a tween's first update out of the figures.
  mgr.Update(0.016f);
  for (auto _ : state)
    mgr.Update(0.016f);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Update1000FloatTweens);

// A mix closer to a busy menu: colours, shakes and looping sequences beside plain tweens.
void BM_Update1000MixedTweens(benchmark::State& state) {
  TweenManager mgr;
  Values values;
  // Each round adds four top-level tweens: a float, a shake, a colour and a sequence. 250 rounds
  // make the 1000 counted below; the two tweens inside a sequence are not counted separately.
  for (int i = 0; i < 250; ++i) {
    AddFloatTween(mgr, values);
    Vec3& v = values.vectors.emplace_back();
    mgr.ShakeVec3([&v] { return v; }, [&v](Vec3 x) { v = x; }, 0.4f, 3).SetLoops(-1);
    Color& c = values.colors.emplace_back();
    mgr.To([&c] { return c; }, [&c](Color x) { c = x; }, Color::Black(), 0.3f)
        .SetLoops(-1)
        .SetEase(Ease::InOutElastic);
    float& g = values.floats.emplace_back(0.0f);
    auto seq = mgr.Sequence();
    seq.Append(mgr.To([&g] { return g; }, [&g](float x) { g = x; }, 2, 0.2f))
        .AppendInterval(0.1f)
        .Append(mgr.To([&g] { return g; }, [&g](float x) { g = x; }, 0, 0.2f))
        .SetLoops(-1);
  }
  mgr.Update(0.016f);
  for (auto _ : state)
    mgr.Update(0.016f);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Update1000MixedTweens);

// Short tweens that each start a successor when done, as cell presses and flips do.
void BM_ChurnOfChainedTweens(benchmark::State& state) {
  TweenManager mgr;
  std::deque<float> values(1000, 0.0f);
  // A named std::function lets the lambda start itself again. Callbacks refer to `start` and the
  // values, so both must stay alive while updates run.
  std::function<void(float&)> start = [&](float& f) {
    // Each successor aims one higher than the value reached. At 0.016 s an update, a 0.1 s tween
    // ends on about its seventh, and as all start together, completions come in bursts.
    mgr.To([&f] { return f; }, [&f](float v) { f = v; }, f + 1, 0.1f).OnComplete([&start, &f] {
      start(f);
    });
  };
  for (float& f : values)
    start(f);
  for (auto _ : state)
    mgr.Update(0.016f);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ChurnOfChainedTweens);

}  // namespace

BENCHMARK_MAIN();
