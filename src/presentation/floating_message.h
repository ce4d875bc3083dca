#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "tween/sequence_handle.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

namespace tintrix {

// Pops a short message in, holds it and fades it out ("Watch Out !!", "+1").
class FloatingMessage : public engine::Component {
  ENGINE_COMPONENT(FloatingMessage, engine::Component)
 public:
  engine::GameObject* FloatTransform = nullptr;
  engine::Text* messageTextUI = nullptr;
  float fadeInDuration = 0.5f;
  float fadeOutDuration = 0.5f;
  float displayDuration = 1;
  engine::Vec3 targetScale{1, 1, 1};
  engine::Vec3 originalSize{1, 1, 1};
  engine::CanvasGroup* canvasGroup = nullptr;

  // A new message replaces a showing one at once and starts over.
  void ShowMessage(const std::string& message, engine::Color textColor);
  void DisablePopup();

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  tween::SequenceHandle currentSequence;
};

}  // namespace tintrix
