/*
 * Checks the easing function Evaluate, which maps a time from 0 to 1 onto a progress value. A
 * table compares single points of the curves with known results; the plain tests then check what
 * holds across curves: exact end points, clamping outside the range, and the symmetry between the
 * In, Out and InOut forms. The last test covers the optional overshoot argument of the Back
 * curves.
 */
#include "tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace tween {
namespace {

// Kept by hand: a curve added to Ease gets the end point checks only once it is listed here.
constexpr Ease kAllEases[] = {
    Ease::Linear,     Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,
    Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,  Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,
    Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,  Ease::InCirc,
    Ease::OutCirc,    Ease::InOutCirc, Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
    Ease::InBack,     Ease::OutBack,   Ease::InOutBack,  Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce};

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EaseCase; without it a failing case would be shown as raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) {
  *os << "ease" << static_cast<int>(c.ease) << "_at_" << c.t;
}

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

// Runs once per table row. For example OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. The tolerance
// leaves room for float rounding only.
TEST_P(EaseValues, MatchTheStandardCurves) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 2e-6f);
}

// Values of Penner's definitions, worked out independently (overshoot 1.70158, elastic period
// 0.3, or 0.45 in-out).
INSTANTIATE_TEST_SUITE_P(
    Table, EaseValues,
    ::testing::Values(
        EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
        EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::OutQuad, 0.25f, 0.4375f},
        EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
        EaseCase{Ease::InCubic, 0.5f, 0.125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
        EaseCase{Ease::InOutCubic, 0.25f, 0.0625f}, EaseCase{Ease::InOutCubic, 0.75f, 0.9375f},
        EaseCase{Ease::InQuart, 0.5f, 0.0625f}, EaseCase{Ease::OutQuart, 0.5f, 0.9375f},
        EaseCase{Ease::InOutQuart, 0.75f, 0.96875f}, EaseCase{Ease::InQuint, 0.5f, 0.03125f},
        EaseCase{Ease::OutQuint, 0.5f, 0.96875f}, EaseCase{Ease::InOutQuint, 0.25f, 0.015625f},
        EaseCase{Ease::InSine, 0.5f, 0.2928932f}, EaseCase{Ease::OutSine, 0.5f, 0.7071068f},
        EaseCase{Ease::InOutSine, 0.25f, 0.1464466f}, EaseCase{Ease::InExpo, 0.5f, 0.03125f},
        EaseCase{Ease::OutExpo, 0.5f, 0.96875f}, EaseCase{Ease::InOutExpo, 0.25f, 0.015625f},
        EaseCase{Ease::InCirc, 0.5f, 0.1339746f}, EaseCase{Ease::OutCirc, 0.5f, 0.8660254f},
        EaseCase{Ease::InOutCirc, 0.25f, 0.0669873f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
        EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::InOutBack, 0.25f, -0.0996818f},
        EaseCase{Ease::InOutBack, 0.75f, 1.0996818f}, EaseCase{Ease::OutBounce, 0.2f, 0.3025f},
        EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::OutBounce, 0.8f, 0.94f},
        EaseCase{Ease::OutBounce, 0.95f, 0.9845312f}, EaseCase{Ease::InBounce, 0.5f, 0.234375f},
        EaseCase{Ease::InOutBounce, 0.25f, 0.1171875f},
        EaseCase{Ease::OutElastic, 0.1f, 1.8461398f}, EaseCase{Ease::OutElastic, 0.5f, 0.9783663f},
        EaseCase{Ease::InElastic, 0.5f, -0.0528837f}, EaseCase{Ease::InElastic, 0.9f, 0.3461398f},
        EaseCase{Ease::InOutElastic, 0.25f, 0.0257967f},
        EaseCase{Ease::InOutElastic, 0.75f, 1.0018578f}));

// The comparison is exact because a tween has to land on its end value, not near it. The bare
// formulas do not all give that: InExpo, 2^(10t - 10), yields about 0.001 at 0. Times outside the
// range must clamp; InQuad at -0.5 would otherwise give 0.25.
TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  for (Ease ease : kAllEases) {
    SCOPED_TRACE(static_cast<int>(ease));
    EXPECT_EQ(Evaluate(ease, 0), 0.0f);
    EXPECT_EQ(Evaluate(ease, 1), 1.0f);
    EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
  }
}

// Each family's Out curve is its In curve turned half a turn, and InOut runs In at double speed
// over the first half. Elastic is left out: its phase shift breaks the symmetry by design.
TEST(Ease, OutMirrorsInAndInOutJoinsBoth) {
  struct Family {
    Ease in, out, inOut;
  };
  // Back could not join this list: InOutBack at 0.25 is -0.0996818 in the table above, while half
  // of InBack at 0.5 is only -0.0438488.
  const Family families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(static_cast<int>(f.in));
    // Samples lie near 0.05, 0.15 and so on up to 0.95, so rounding in the sum cannot move one
    // across the join at 0.5.
    for (float t = 0.05f; t < 1; t += 0.1f) {
      // With Quad at 0.25: 1 - 0.75 * 0.75 = 0.4375, the value OutQuad has there.
      EXPECT_NEAR(Evaluate(f.out, t), 1 - Evaluate(f.in, 1 - t), 1e-5f);
      if (t < 0.5f) {
        // InOutQuad at 0.25 is InQuad at 0.5, halved: 0.25 / 2 = 0.125.
        EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2 * t) / 2, 1e-5f);
      } else {
        // The second half is Out, squeezed and lifted: InOutQuad at 0.75 is 0.5 + 0.75 / 2 =
        // 0.875.
        EXPECT_NEAR(Evaluate(f.inOut, t), 0.5f + Evaluate(f.out, 2 * t - 1) / 2, 1e-5f);
      }
    }
  }
}

TEST(Ease, OvershootChangesTheBackCurves) {
  // With overshoot 0 OutBack is OutCubic: u^2 * u + 1.
  EXPECT_NEAR(Evaluate(Ease::OutBack, 0.5f, 0, 0), Evaluate(Ease::OutCubic, 0.5f), 1e-6f);
  // By Penner's formula overshoot 3 gives 0.25 * (4 * -0.5 + 3) + 1 = 1.25, against 1.0876975 with
  // the default.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.5f, 3, 0), Evaluate(Ease::OutBack, 0.5f));
}

}  // namespace
}  // namespace tween
