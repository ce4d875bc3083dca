#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Text;
}

namespace tintrix {

enum class AnimationType { Popup = 0, FadeIn = 1, FadeOut = 2, Shake = 3 };

// Changes a label's text with a short animation after an optional delay.
class TextAnimate : public engine::Component {
  ENGINE_COMPONENT(TextAnimate, engine::Component)
 public:
  using Callback = std::function<void(bool)>;

  AnimationType animationType = AnimationType::Popup;
  float upScaleFactor = 1.3f;
  float animationDuration = 0.2f;
  engine::Color highlightColor = engine::Color::White();
  engine::Text* animatedText = nullptr;
  engine::Vec3 originalScale{1, 1, 1};
  engine::Color originalColor;

  // Drops a pending animation of this widget and plays the new one after `delay` seconds (always
  // on a later frame). On an inactive object nothing happens, not even the text change.
  void TextAnimation(std::string value, float delay, std::optional<engine::Color> newColor,
                     Callback isCompleted);
  void AnimatePopup(const std::string& value, engine::Color newColor, Callback isCompleted);
  void AnimateFadeIn(const std::string& value, engine::Color newColor, Callback isCompleted);
  void AnimateFadeOut(const std::string& value, engine::Color newColor, Callback isCompleted);
  void AnimateShake(const std::string& value, engine::Color newColor, Callback isCompleted);
  void ResetOriginalValues(engine::Color color, engine::Vec3 scale);

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;

 private:
  engine::Task<> Play(std::string value, float delay, engine::Color color, Callback isCompleted);
};

}  // namespace tintrix
