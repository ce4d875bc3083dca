#include "tween/random.h"

namespace tween {

float Random::Range(float lo, float hi) {
  // The top 24 bits fill a float's mantissa exactly.
  const float unit = static_cast<float>(engine_() >> 40) * 0x1p-24f;
  return lo + (hi - lo) * unit;
}

}  // namespace tween
