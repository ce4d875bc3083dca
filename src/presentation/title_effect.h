#pragma once

#include <array>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Text;
}

namespace tintrix {

class TextAnimate;

// The title's wave: each character bobs on a sine; the colour drifts to a new vibrant one at the
// first character's crest, when the title also pops.
class TitleEffect : public engine::Component {
  ENGINE_COMPONENT(TitleEffect, engine::Component)
 public:
  engine::Text* textMesh = nullptr;
  float waveSpeed = 2;
  float amplitude = 5;
  float waveOffsetMultiplier = 0.3f;
  TextAnimate* PopupText = nullptr;
  static constexpr float colorChangeDelay = 0.2f;

  static engine::Color VibrantColor();
  int popups() const { return popups_; }

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  engine::Color targetColor;
  engine::Color currentColor;
  bool shouldChangeColor = false;
  double lastPeakTime = -1e9;
  bool waveTriggered = false;
  std::vector<std::array<engine::Vec2, 4>> originalVertices;
  int popups_ = 0;
};

}  // namespace tintrix
