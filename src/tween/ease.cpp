/*
 * Turns linear progress into eased progress. The short Evaluate overload fills in the defaults and
 * calls the long one, which settles t at or beyond either end first and then picks a curve in one
 * switch, so the helpers are entered only for t strictly between 0 and 1. The in-out curves double
 * t and join two halves at the midpoint. Nothing here keeps state, so the calls are independent of
 * each other.
 */
#include "tween/ease.h"

#include <cmath>
#include <numbers>

namespace tween {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
constexpr float kTwoPi = std::numbers::pi_v<float> * 2;

// Four parabolas of equal steepness. 7.5625 is 2.75 squared, so the first reaches 1 at t = 1/2.75.
// Each later one is centred on its own stretch and lifted so that its ends touch 1: in the second
// the half width is 0.5/2.75, which gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

float InBounce(float t) {
  return 1 - OutBounce(1 - t);
}

// Phase shift of the Elastic curves; an amplitude below 1 cannot reach the target, so it becomes 1.
float ElasticShift(float& amplitude, float period) {
  // Below 1 the quotient 1 / amplitude would leave the range asin accepts. The caller's amplitude
  // is changed through the reference, so it must use its variable after this call. At exactly 1
  // both branches agree, because asin(1) is a quarter turn.
  if (amplitude < 1) {
    amplitude = 1;
    return period / 4;
  }
  // Chosen so that amplitude times the sine of the shift is 1, which puts the curve on its end
  // value. Amplitude 2 with period 0.3 gives asin(0.5), a twelfth of a turn, so the shift is
  // 0.025.
  return period / kTwoPi * std::asin(1 / amplitude);
}

float InElastic(float t, float a, float p) {
  // Must come before ElasticShift and the division by p, which both need the real period.
  if (p == 0) p = 0.3f;
  const float s = ElasticShift(a, p);
  t -= 1;
  return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / p));
}

float OutElastic(float t, float a, float p) {
  if (p == 0) p = 0.3f;
  const float s = ElasticShift(a, p);
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}

float InOutElastic(float t, float a, float p) {
  if (p == 0) p = 0.3f * 1.5f;
  const float s = ElasticShift(a, p);
  // t now runs from -1 to 1. At 0 both halves give 0.5, so they meet without a jump.
  t = t * 2 - 1;
  const float phase = (t - s) * kTwoPi / p;
  if (t < 0) return -0.5f * (a * std::pow(2.0f, 10 * t) * std::sin(phase));
  return a * std::pow(2.0f, -10 * t) * std::sin(phase) * 0.5f + 1;
}

// Negative while t < s / (s + 1), about 0.63 for the default overshoot, so callers must accept
// results outside 0 to 1.
float InBack(float t, float s) {
  return t * t * ((s + 1) * t - s);
}

float OutBack(float t, float s) {
  const float u = t - 1;
  return u * u * ((s + 1) * u + s) + 1;
}

float InOutBack(float t, float s) {
  // The halves are drawn at half height; with the default overshoot this factor keeps the dip near
  // 0.1, the same as in InBack.
  s *= 1.525f;
  t *= 2;
  if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
  t -= 2;
  return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float Power(float t, int power) {
  float r = t;
  for (int i = 1; i < power; ++i)
    r *= t;
  return r;
}

float OutPower(float t, int power) {
  const float tail = Power(t - 1, power);
  // t - 1 is negative, so an odd power keeps the minus sign and an even one loses it. At t = 0.5,
  // power 3 gives -0.125 + 1 = 0.875 and power 4 gives 1 - 0.0625 = 0.9375.
  return power % 2 == 0 ? 1 - tail : tail + 1;
}

// The in curve on the first half, the out curve on the second.
float InOutPower(float t, int power) {
  t *= 2;
  if (t < 1) return 0.5f * Power(t, power);
  const float tail = Power(t - 2, power);
  return power % 2 == 0 ? -0.5f * (tail - 2) : 0.5f * (tail + 2);
}

}  // namespace

float Evaluate(Ease ease, float t) {
  return Evaluate(ease, t, kDefaultOvershoot, kDefaultPeriod);
}

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
  // Written as a negation so that NaN also returns 0. The early returns also give the Expo curves
  // exact ends: InExpo alone would start at 2^-10.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  const float s = overshootOrAmplitude;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1);
    case Ease::InQuad:
      return Power(t, 2);
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return Power(t, 3);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return Power(t, 4);
    case Ease::OutQuart:
      return OutPower(t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return Power(t, 5);
    case Ease::OutQuint:
      return OutPower(t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InExpo:
      return std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
      return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      t *= 2;
      if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
      return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      t *= 2;
      if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
      t -= 2;
      return 0.5f * (std::sqrt(1 - t * t) + 1);
    case Ease::InElastic:
      return InElastic(t, s, period);
    case Ease::OutElastic:
      return OutElastic(t, s, period);
    case Ease::InOutElastic:
      return InOutElastic(t, s, period);
    case Ease::InBack:
      return InBack(t, s);
    case Ease::OutBack:
      return OutBack(t, s);
    case Ease::InOutBack:
      return InOutBack(t, s);
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return InBounce(t * 2) * 0.5f;
      return OutBounce(t * 2 - 1) * 0.5f + 0.5f;
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return t;
}

}  // namespace tween
