#pragma once

namespace tween {

// Robert Penner's easing curves.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Overshoot of the Back curves and amplitude of the Elastic curves unless a tween sets its own.
inline constexpr float kDefaultOvershoot = 1.70158f;
// Period 0 lets the Elastic curves pick theirs (0.3, or 0.45 for InOutElastic).
inline constexpr float kDefaultPeriod = 0.0f;

// Eased progress for t in [0, 1]; 0 and 1 map exactly to 0 and 1, t outside is clamped.
float Evaluate(Ease ease, float t);
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period);

}  // namespace tween
