#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "shell/types.h"
#include "tween/sequence_handle.h"

namespace engine {
struct Material;
class Text;
}  // namespace engine

namespace tintrix {

// A star that bobs and swells in a loop while shown.
class StarAnimation : public engine::Component {
  ENGINE_COMPONENT(StarAnimation, engine::Component)
 public:
  float scaleFactor = 1.1f;
  float moveOffset = 0.4f;
  float duration = 0.6f;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Vec3 originalScale;
  engine::Vec3 originalPosition;
  tween::SequenceHandle starSequence;
};

// A highlight that pulses up and snaps back in a loop while shown.
class Blink : public engine::Component {
  ENGINE_COMPONENT(Blink, engine::Component)
 public:
  float upScaleFactor = 2;
  float duration = 0.5f;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Vec3 originalScale;
};

// A shimmer on the title's lighting: the shared font material's light angle ping-pongs over a
// full turn, except while the game canvas is current.
class NameAnimate : public engine::Component {
  ENGINE_COMPONENT(NameAnimate, engine::Component)
 public:
  static inline const char* kLightAngle = "_LightAngle";
  engine::Text* text = nullptr;
  float speed = 1;

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update(float dt) override;

 private:
  engine::Material* textMaterial = nullptr;
  PanelTypes currentPanel = PanelTypes::Menu;
  engine::Subscription listener_;
};

// Cycles a label through the rainbow.
class ColorCycler : public engine::Component {
  ENGINE_COMPONENT(ColorCycler, engine::Component)
 public:
  engine::Text* text = nullptr;
  float speed = 1;

 protected:
  void Update(float dt) override;
};

}  // namespace tintrix
