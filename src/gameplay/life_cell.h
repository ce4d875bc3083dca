#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "tween/sequence_handle.h"

namespace engine {
class CanvasGroup;
}

namespace tintrix {

// A life marker of Survival: shakes and fades out when its life is lost.
class LifeCell : public engine::Component {
  ENGINE_COMPONENT(LifeCell, engine::Component)
 public:
  float animationDuration = 0.2f;
  float scaleFactor = 1.3f;
  float fadeOutDuration = 0.5f;
  int vibarte = 20;
  float randomNess = 20;
  engine::Vec3 targetShakeStrength{10, 10, 10};
  engine::CanvasGroup* canvasGroup = nullptr;
  int cellId = 0;
  engine::Vec3 originalSize{1, 1, 1};
  engine::Vec2 originalPosition;  // a shake cut short must not leave the marker displaced

  void UpdateLifeStatus(bool status, int Id);
  void PlayShakeAndFadeOut();
  void ResetToOriginalState();

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  tween::SequenceHandle currentSequence;
  engine::Subscription lifeLostListener_;
};

}  // namespace tintrix
