/*
 * Turns a shake's length and strength into waypoint offsets and a time for each. The times are
 * settled first. Then a walk swings the direction back across the start point at each step, tilts
 * it out of the XY plane where allowed and shrinks it when fading out. The last offset is zero, so
 * the value ends where it began.
 */
#include "tween/shake.h"

#include <cmath>

namespace tween {
namespace {

using engine::Vec3;

Vec3 FromAngle(float degrees, float magnitude) {
  const float radians = degrees * engine::kDegToRad;
  return {magnitude * std::cos(radians), magnitude * std::sin(radians), 0};
}

// Turns v about the up axis, as a left-handed engine does.
Vec3 TurnAboutUp(Vec3 v, float degrees) {
  const float radians = degrees * engine::kDegToRad;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// Lengths of 1e-5 or less give zero, which avoids dividing by nothing.
Vec3 Normalized(Vec3 v) {
  const float length = v.Length();
  return length > 1e-5f ? v / length : Vec3{};
}

Vec3 ClampLength(Vec3 v, float maxLength) {
  if (v.x * v.x + v.y * v.y + v.z * v.z <= maxLength * maxLength) return v;
  return Normalized(v) * maxLength;
}

}  // namespace

void BuildShakePath(float duration, Vec3 strength, bool vectorStrength, const ShakeOptions& options,
                    Random& random, ShakePath& path) {
  float magnitude = vectorStrength ? strength.Length() : strength.x;
  int count = static_cast<int>(static_cast<float>(options.vibrato) * duration);
  // One swing and the return to zero need two waypoints.
  if (count < 2) count = 2;
  const float decay = magnitude / static_cast<float>(count);

  // With fade-out the later, smaller swings last longer, like a settling spring.
  path.durations.resize(count);
  float sum = 0;
  for (int i = 0; i < count; ++i) {
    const float share = static_cast<float>(i + 1) / static_cast<float>(count);
    path.durations[i] = options.fadeOut ? duration * share : duration / static_cast<float>(count);
    sum += path.durations[i];
  }
  // Rescales the times to sum to duration: four fading waypoints over 1 s start as 0.25, 0.5, 0.75
  // and 1, sum 2.5, and become 0.1, 0.2, 0.3 and 0.4.
  for (float& d : path.durations)
    d *= duration / sum;

  const bool harmonic = options.randomnessMode == ShakeRandomness::Harmonic;
  const float spreadLo = harmonic ? 0 : -options.randomness;
  const bool turnOutOfPlane = vectorStrength || !options.ignoreZAxis;
  float angle = random.Range(0, 360);
  path.offsets.resize(count);
  for (int i = 0; i < count - 1; ++i) {
    if (i > 0) angle = angle - 180 + random.Range(spreadLo, options.randomness);
    const float tilt = turnOutOfPlane ? random.Range(spreadLo, options.randomness) : 0;
    Vec3 to = TurnAboutUp(FromAngle(angle, magnitude), tilt);
    if (vectorStrength) {
      // Each axis is bounded by its own strength, but the swing keeps the full magnitude.
      to = {ClampLength(to, strength.x).x, ClampLength(to, strength.y).y,
            ClampLength(to, strength.z).z};
      // An axis of zero strength was clamped to zero above and stays there.
      to = Normalized(to) * magnitude;
      if (options.fadeOut) magnitude -= decay;
      // The bounds shrink with the magnitude: (3, 0, 4) over ten fading waypoints goes from length
      // 5 to 4.5, so (2.7, 0, 3.6).
      strength = ClampLength(strength, magnitude);
    } else if (options.fadeOut) {
      magnitude -= decay;
    }
    path.offsets[i] = to;
  }
  path.offsets[count - 1] = Vec3{};
}

}  // namespace tween
