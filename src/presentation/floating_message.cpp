/*
 * Shows a text popup as one tween sequence: grow and fade in, hold, fade out and shrink, then
 * deactivate. ShowMessage starts the sequence and DisablePopup puts the object back to its hidden
 * rest state, whether the sequence ended or the component was disabled.
 */
#include "presentation/floating_message.h"

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "tween/shortcuts.h"

namespace tintrix {

using tween::Ease;

void FloatingMessage::Awake() {
  if (FloatTransform == nullptr) return;
  canvasGroup = FloatTransform->GetComponent<engine::CanvasGroup>();
  originalSize = FloatTransform->transform().localScale;
}

void FloatingMessage::ShowMessage(const std::string& message, engine::Color textColor) {
  if (FloatTransform == nullptr || canvasGroup == nullptr) return;
  // The old sequence must go first, or its tweens would keep driving the same scale and alpha and
  // its completion would hide the new message.
  currentSequence.Kill();
  FloatTransform->SetActive(true);
  FloatTransform->transform().localScale = originalSize;
  canvasGroup->alpha = 0;
  if (messageTextUI != nullptr) {
    messageTextUI->SetText(message);
    messageTextUI->color = textColor;
  }
  engine::GameObject& o = *FloatTransform;
  // Join runs beside the tween before it. With the default durations the popup is in at 0.5 s,
  // holds until 1.5 s and is gone at 2 s.
  currentSequence =
      tween::Sequence(&o)
          .Append(tween::DOScale(o, targetScale, fadeInDuration).SetEase(Ease::OutBack))
          .Join(tween::DOFade(*canvasGroup, 1, fadeInDuration).SetEase(Ease::Linear))
          .AppendInterval(displayDuration)
          .Append(tween::DOFade(*canvasGroup, 0, fadeOutDuration).SetEase(Ease::Linear))
          .Join(tween::DOScale(o, originalSize, fadeOutDuration).SetEase(Ease::InBack))
          .OnComplete([this] { DisablePopup(); });
}

void FloatingMessage::DisablePopup() {
  if (FloatTransform == nullptr) return;
  tween::DOKill(*FloatTransform);
  FloatTransform->transform().localScale = originalSize;
  if (canvasGroup != nullptr) canvasGroup->alpha = 0;
  FloatTransform->SetActive(false);
}

void FloatingMessage::OnDisable() {
  currentSequence.Kill();
  DisablePopup();
}

void FloatingMessage::Inspect(nlohmann::ordered_json& out) const {
  out["showing"] = FloatTransform != nullptr && FloatTransform->activeSelf();
  out["text"] = messageTextUI ? messageTextUI->text() : "";
}

}  // namespace tintrix
