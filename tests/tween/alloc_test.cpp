// Update must not allocate in steady play. Counts every global allocation while it runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <new>

#include "engine/math.h"
#include "tween/tween_manager.h"

namespace {

// Test-only hook: the allocation functions below are program-wide, so this binary holds
// nothing else.
std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace tween {
namespace {

using engine::Color;
using engine::Vec3;

struct Scene {
  std::deque<float> floats;
  std::deque<Vec3> vectors;
  std::deque<Color> colors;
};

// 1,000 running tweens of every kind: plain, looping, sequenced and shaking.
void Populate(TweenManager& mgr, Scene& scene) {
  for (int i = 0; i < 250; ++i) {
    float& f = scene.floats.emplace_back(0.0f);
    mgr.To([&f] { return f; }, [&f](float v) { f = v; }, 1, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Vec3& v = scene.vectors.emplace_back();
    mgr.ShakeVec3([&v] { return v; }, [&v](Vec3 x) { v = x; }, 0.4f, 3).SetLoops(-1);
    Color& c = scene.colors.emplace_back();
    mgr.To([&c] { return c; }, [&c](Color x) { c = x; }, Color::Black(), 0.3f)
        .SetLoops(-1)
        .SetEase(Ease::InOutElastic);
    float& g = scene.floats.emplace_back(0.0f);
    auto seq = mgr.Sequence();
    seq.Append(mgr.To([&g] { return g; }, [&g](float x) { g = x; }, 2, 0.2f))
        .AppendInterval(0.1f)
        .Append(mgr.To([&g] { return g; }, [&g](float x) { g = x; }, 0, 0.2f))
        .SetLoops(-1);
  }
}

TEST(TweenAllocations, UpdateWithAThousandRunningTweensAllocatesNothing) {
  TweenManager mgr;
  Scene scene;
  Populate(mgr, scene);
  ASSERT_EQ(mgr.CountActive(), 1000);
  mgr.Update(0.01f);  // startup
  const long before = allocations.load();
  for (int i = 0; i < 300; ++i)
    mgr.Update(0.016f);
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(mgr.CountActive(), 1000);
}

TEST(TweenAllocations, RecyclingFinishedTweensAllocatesNothingOnceThePoolHasGrown) {
  TweenManager mgr;
  std::deque<float> values(500, 0.0f);
  // Each tween, when done, starts the next one on the same value: a steady churn.
  std::function<void(float&)> start = [&](float& f) {
    mgr.To([&f] { return f; }, [&f](float v) { f = v; }, f + 1, 0.05f).OnComplete([&start, &f] {
      start(f);
    });
  };
  for (float& f : values)
    start(f);
  for (int i = 0; i < 20; ++i)
    mgr.Update(0.016f);
  const long before = allocations.load();
  for (int i = 0; i < 200; ++i)
    mgr.Update(0.016f);
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(values.front(), 30);
}

}  // namespace
}  // namespace tween
