/*
 * Replaces a label's text with one of several tweened effects. TextAnimation starts the Play task,
 * which waits out the delay and then calls the Animate method that animationType selects. That
 * method sets the text at once and hangs the completion callback on its colour or fade tween.
 */
#include "presentation/text_animate.h"

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/ui/text.h"
#include "shell/access_options.h"
#include "tween/shortcuts.h"

namespace tintrix {

using engine::Color;
using tween::Ease;

void TextAnimate::Awake() {
  animatedText = gameObject().GetComponent<engine::Text>();
  originalScale = transform().localScale;
  if (animatedText != nullptr) originalColor = animatedText->color.Quantized();
}

void TextAnimate::TextAnimation(std::string value, float delay, std::optional<Color> newColor,
                                Callback isCompleted) {
  // This comes before the activity check, so even a call on an inactive object cancels a waiting
  // one. Play ends as soon as it has started its tweens, so only the wait can be cancelled here.
  StopAllTasks();
  const Color color = newColor.value_or(highlightColor);
  if (!gameObject().activeInHierarchy()) return;
  StartTask(Play(std::move(value), delay, color, std::move(isCompleted)));
}

// The parameters are taken by value because the coroutine outlives the caller's statement; a
// reference to the caller's string could dangle after the wait.
engine::Task<> TextAnimate::Play(std::string value, float delay, Color color,
                                 Callback isCompleted) {
  co_await engine::WaitForSeconds(delay);
  switch (animationType) {
    case AnimationType::Popup:
      AnimatePopup(value, color, std::move(isCompleted));
      break;
    case AnimationType::FadeIn:
      AnimateFadeIn(value, color, std::move(isCompleted));
      break;
    case AnimationType::FadeOut:
      AnimateFadeOut(value, color, std::move(isCompleted));
      break;
    case AnimationType::Shake:
      AnimateShake(value, color, std::move(isCompleted));
      break;
  }
}

namespace {
// Calling an empty std::function throws, so the wrapper tests it first and callers may pass
// nullptr.
auto Finish(TextAnimate::Callback cb) {
  return [cb = std::move(cb)] {
    if (cb) cb(true);
  };
}
}  // namespace

void TextAnimate::AnimatePopup(const std::string& value, Color newColor, Callback isCompleted) {
  if (animatedText == nullptr) return;
  engine::GameObject& o = gameObject();
  animatedText->SetText(value);
  // Half the duration goes to growing and half to returning, 0.1 s each by default. The colour
  // tween below spans the whole time, so the callback comes as the scale gets back to rest.
  tween::Sequence(&o)
      .Append(tween::DOScale(o,
                             AccessOptions::PopScale(originalScale, originalScale * upScaleFactor),
                             animationDuration / 2)
                  .SetEase(Ease::OutBack))
      .Append(tween::DOScale(o, originalScale, animationDuration / 2).SetEase(Ease::InBack));
  tween::DOColor(*animatedText, newColor, animationDuration)
      .OnComplete(Finish(std::move(isCompleted)));
}

void TextAnimate::AnimateFadeIn(const std::string& value, Color newColor, Callback isCompleted) {
  if (animatedText == nullptr) return;
  animatedText->SetText(value);
  // The alpha starts at 0, so the new text and colour are swapped in unseen before the fade raises
  // them.
  animatedText->color = newColor.WithAlpha(0);
  tween::DOFade(*animatedText, 1, animationDuration).OnComplete(Finish(std::move(isCompleted)));
}

void TextAnimate::AnimateFadeOut(const std::string& value, Color newColor, Callback isCompleted) {
  if (animatedText == nullptr) return;
  animatedText->SetText(value);
  animatedText->color = newColor;
  tween::DOFade(*animatedText, 0, animationDuration).OnComplete(Finish(std::move(isCompleted)));
}

void TextAnimate::AnimateShake(const std::string& value, Color newColor, Callback isCompleted) {
  if (animatedText == nullptr) return;
  animatedText->SetText(value);
  // The motion setting scales only the shake's strength. The callback hangs on the colour tween,
  // so it does not depend on the shake.
  tween::DOShakeScale(gameObject(), animationDuration, 0.3f * AccessOptions::MotionScale(), 10, 90,
                      true);
  tween::DOColor(*animatedText, newColor, animationDuration)
      .OnComplete(Finish(std::move(isCompleted)));
}

// Changes only the stored values, not the label itself; the next popup grows from and returns to
// the new scale.
void TextAnimate::ResetOriginalValues(Color color, engine::Vec3 scale) {
  originalColor = color.Quantized();
  originalScale = scale;
}

void TextAnimate::Inspect(nlohmann::ordered_json& out) const {
  out["animationType"] = animationType == AnimationType::Popup     ? "Popup"
                         : animationType == AnimationType::FadeIn  ? "FadeIn"
                         : animationType == AnimationType::FadeOut ? "FadeOut"
                                                                   : "Shake";
  out["originalScale"] = engine::ToJson(originalScale);
}

}  // namespace tintrix
