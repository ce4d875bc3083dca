// Shake paths and shake tweens.
#include "tween/shake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <ostream>
#include <vector>

#include "recorder.h"
#include "tween/random.h"
#include "tween/tween_manager.h"

namespace tween {
namespace {

using engine::Vec3;
using testing::Clock;
using testing::Property;

// segments is the expected waypoint count: duration times vibrato with the fraction dropped,
// raised to 2 if the product is smaller.
struct CountCase {
  float duration;
  int vibrato;
  int segments;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints the parameter, so it
// has to stay in the namespace of the struct.
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.duration << "s_vibrato" << c.vibrato;
}

class ShakeSegments : public ::testing::TestWithParam<CountCase> {};

TEST_P(ShakeSegments, CountIsVibratoTimesDurationButAtLeastTwo) {
  const CountCase& c = GetParam();
  Random random;
  ShakePath path;
  ShakeOptions options;
  options.vibrato = c.vibrato;
  BuildShakePath(c.duration, Vec3{1, 1, 1}, false, options, random, path);
  EXPECT_EQ(path.offsets.size(), static_cast<std::size_t>(c.segments));
  EXPECT_EQ(path.durations.size(), static_cast<std::size_t>(c.segments));
}

// 0.5 x 25 is 12.5 and drops to 12, while 0.1 x 10 and 2 x 0 fall below 2 and are raised to it.
// 0.7f lies just under 0.7, so its product with 10 must be rounded to float before the fraction is
// dropped; in double it would be cut to 6.
INSTANTIATE_TEST_SUITE_P(Table, ShakeSegments,
                         ::testing::Values(CountCase{0.2f, 20, 4}, CountCase{0.2f, 10, 2},
                                           CountCase{0.1f, 10, 2}, CountCase{1, 10, 10},
                                           CountCase{0.5f, 25, 12}, CountCase{0.7f, 10, 7},
                                           CountCase{2, 0, 2}));

// Gives degrees from -180 to 180 and ignores z, so it describes a direction fully only on paths
// built with ignoreZAxis.
float PlaneAngle(Vec3 v) {
  return std::atan2(v.y, v.x) / engine::kDegToRad;
}

// The turn from one waypoint direction to the next, in [0, 360).
float Turn(Vec3 from, Vec3 to) {
  // fmod keeps the sign of its first argument, so 720 lifts a difference as low as -360 above
  // zero. From 170 to -10 degrees: -180 + 720 = 540, which leaves 180.
  const float turn = std::fmod(PlaneAngle(to) - PlaneAngle(from) + 720.0f, 360.0f);
  return turn;
}

TEST(ShakePath, FadingShakeShrinksToTheStartWithLongerLaterSwings) {
  Random random;
  ShakePath path;
  ShakeOptions options;
  options.vibrato = 10;
  options.ignoreZAxis = true;
  // With the flag false, 6 in each component asks for an offset 6 long, not for the vector's own
  // length of about 10.4.
  BuildShakePath(1, Vec3{6, 6, 6}, false, options, random, path);
  ASSERT_EQ(path.offsets.size(), 10u);
  EXPECT_NEAR(std::accumulate(path.durations.begin(), path.durations.end(), 0.0f), 1, 1e-5f);
  EXPECT_NEAR(path.offsets[0].Length(), 6, 1e-4f);
  for (std::size_t i = 1; i < path.offsets.size(); ++i) {
    EXPECT_LT(path.offsets[i].Length(), path.offsets[i - 1].Length());
    EXPECT_GT(path.durations[i], path.durations[i - 1]);
    EXPECT_EQ(path.offsets[i].z, 0);
  }
  EXPECT_EQ(path.offsets.back(), Vec3{});
}

TEST(ShakePath, SteadyShakeKeepsItsMagnitudeAndEvenTiming) {
  Random random;
  ShakePath path;
  ShakeOptions options;
  options.fadeOut = false;
  options.vibrato = 10;
  BuildShakePath(0.5f, Vec3{2, 2, 2}, false, options, random, path);
  ASSERT_EQ(path.offsets.size(), 5u);
  // The last waypoint is the return to zero even without fading, so the loop stops before it.
  for (std::size_t i = 0; i + 1 < path.offsets.size(); ++i) {
    EXPECT_NEAR(path.offsets[i].Length(), 2, 1e-4f);
    EXPECT_NEAR(path.durations[i], 0.1f, 1e-6f);
  }
  EXPECT_EQ(path.offsets.back(), Vec3{});
}

struct TurnCase {
  ShakeRandomness mode;
  float randomness;
  float minTurn;
  float maxTurn;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << (c.mode == ShakeRandomness::Full ? "full" : "harmonic") << c.randomness;
}

class ShakeTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ShakeTurns, EachWaypointTurnsAboutHalfARound) {
  const TurnCase& c = GetParam();
  Random random(42);
  ShakePath path;
  ShakeOptions options;
  options.vibrato = 50;
  options.randomness = c.randomness;
  options.randomnessMode = c.mode;
  options.ignoreZAxis = true;
  options.fadeOut = false;
  BuildShakePath(2, Vec3{1, 1, 1}, false, options, random, path);
  // The closing zero offset has no direction, and atan2 would report 0 for it, so the turn into it
  // is left out. That leaves 98 turns among 100 waypoints.
  for (std::size_t i = 1; i + 1 < path.offsets.size(); ++i) {
    const float turn = Turn(path.offsets[i - 1], path.offsets[i]);
    // The running angle grows by half a turn per waypoint, so float rounding adds up a little.
    EXPECT_GE(turn, c.minTurn - 0.01f) << i;
    EXPECT_LE(turn, c.maxTurn + 0.01f) << i;
  }
}

// Full mode spreads 20 degrees to both sides of 180, harmonic mode only adds to 180, and zero
// randomness leaves an exact half turn.
INSTANTIATE_TEST_SUITE_P(Table, ShakeTurns,
                         ::testing::Values(TurnCase{ShakeRandomness::Full, 20, 160, 200},
                                           TurnCase{ShakeRandomness::Harmonic, 20, 180, 200},
                                           TurnCase{ShakeRandomness::Full, 0, 180, 180}));

TEST(ShakePath, VectorStrengthBoundsEachAxis) {
  Random random;
  ShakePath path;
  // With the flag true, each component limits its own axis, so the zero components must hold y and
  // z at exactly 0.
  BuildShakePath(1, Vec3{10, 0, 0}, true, ShakeOptions{}, random, path);
  for (const Vec3& offset : path.offsets) {
    EXPECT_EQ(offset.y, 0);
    EXPECT_EQ(offset.z, 0);
  }
  EXPECT_NEAR(std::abs(path.offsets[0].x), 10, 1e-4f);
}

class ShakeTween : public ::testing::Test {
 protected:
  // Must be declared before clock, which is constructed from it.
  TweenManager mgr;
  Clock clock{mgr};
  Property<Vec3> position{{100, 50, 0}};
};

TEST_F(ShakeTween, ShakesAroundTheStartReadAtStartupAndReturnsToIt) {
  ShakeOptions options;
  options.vibrato = 20;
  options.randomness = 20;
  mgr.ShakeVec3(position.Get(), position.Set(), 0.2f, Vec3{10, 10, 10}, options);
  position.value = {200, 50, 0};  // moved before the shake runs
  const Vec3 start = position.value;
  float farthest = 0;
  // The first step only starts the shake, so twenty steps of 0.01 s cover 0.19 s and the step
  // after the loop ends it.
  for (int i = 0; i < 20; ++i) {
    clock.Step();
    farthest = std::max(farthest, (position.value - start).Length());
    // The bound is the farthest corner when each axis may reach 10, about 17.3, plus a margin for
    // rounding.
    EXPECT_LE((position.value - start).Length(), Vec3(10, 10, 10).Length() + 1e-3f);
  }
  EXPECT_GT(farthest, 5);
  clock.Step();
  EXPECT_EQ(position.value, start);
  EXPECT_EQ(mgr.CountActive(), 0);
}

TEST_F(ShakeTween, SnappingShakeWritesWholeNumbers) {
  ShakeOptions options;
  options.snapping = true;
  mgr.ShakeVec3(position.Get(), position.Set(), 0.5f, 7.5f, options);
  for (int i = 0; i < 30; ++i) {
    clock.Step();
    EXPECT_EQ(position.value.x, std::round(position.value.x));
    EXPECT_EQ(position.value.y, std::round(position.value.y));
  }
}

// Uses a fresh manager on each call, so two recordings can differ only through the seed, which is
// set before the shake is made. The setter stores values without changing p, and 32 updates cover
// the starting update plus the 0.3 s.
std::vector<Vec3> Record(std::uint64_t seed) {
  TweenManager mgr;
  mgr.SetSeed(seed);
  Property<Vec3> p;
  std::vector<Vec3> written;
  mgr.ShakeVec3(
      p.Get(), [&](Vec3 v) { written.push_back(v); }, 0.3f, 1);
  for (int i = 0; i < 32; ++i)
    mgr.Update(0.01f);
  return written;
}

TEST(ShakeSeed, SameSeedRepeatsTheShakeAndAnotherSeedChangesIt) {
  EXPECT_EQ(Record(7), Record(7));
  EXPECT_NE(Record(7), Record(8));
}

}  // namespace
}  // namespace tween
