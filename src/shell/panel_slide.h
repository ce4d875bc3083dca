#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/math.h"
#include "shell/types.h"

namespace engine {
class GameObject;
}

namespace tintrix {

// Slides a panel in from beyond a screen edge every time it is shown; the owner slides it out.
// Callbacks get true after sliding in, false after sliding out.
class PanelSlide : public engine::Component {
  ENGINE_COMPONENT(PanelSlide, engine::Component)
 public:
  using Callback = std::function<void(bool)>;

  engine::GameObject* panelTransform = nullptr;  // defaults to the own object
  SlideDirection slideDirection = SlideDirection::Right;
  float animationTime = 0.3f;
  bool playSoundOnOpen = true;
  bool startOffScreen = true;

  void SlideIn(Callback onCompleted = nullptr,
               SlideDirection overrideDirection = SlideDirection::Right);
  void SlideOut(Callback onCompleted = nullptr,
                SlideDirection overrideDirection = SlideDirection::Right);
  // Bound to the back buttons of sliding panels.
  void BackButton();

  engine::Vec2 onScreenPosition() const { return onScreenPosition_; }
  engine::Vec2 offScreenPosition() const { return offScreenPosition_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::GameObject& Panel() const;
  engine::Vec2 OffScreen(SlideDirection direction) const;

  engine::Vec2 offScreenPosition_;
  engine::Vec2 onScreenPosition_;
};

}  // namespace tintrix
