/*
 * Slides a panel between its laid-out position and a point one screen size away. Awake records the
 * laid-out position as the target of each slide in, and enabling the component starts one.
 * SlideOut only moves the panel; what follows, such as switching to the menu, belongs in its
 * callback. offScreenPosition_ is recomputed by each slide and is where OnDisable parks the panel.
 */
#include "shell/panel_slide.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "shell/audio_manager.h"
#include "shell/panel_manager.h"
#include "tween/shortcuts.h"

namespace tintrix {

using tween::Ease;

engine::GameObject& PanelSlide::Panel() const {
  return panelTransform ? *panelTransform : gameObject();
}

engine::Vec2 PanelSlide::OffScreen(SlideDirection direction) const {
  const engine::Screen& s = engine::Engine::Current()->screen();
  const auto w = static_cast<float>(s.width);
  const auto h = static_cast<float>(s.height);
  // Only the sliding axis changes, so the panel moves in a straight line. On a screen 1080 wide,
  // Right gives x = 1080 and Left x = -1080, both with the laid-out y.
  switch (direction) {
    case SlideDirection::Left:
      return {-w, onScreenPosition_.y};
    case SlideDirection::Right:
      return {w, onScreenPosition_.y};
    case SlideDirection::Top:
      return {onScreenPosition_.x, h};
    case SlideDirection::Bottom:
      return {onScreenPosition_.x, -h};
  }
  return {w, onScreenPosition_.y};
}

void PanelSlide::Awake() {
  // Must be read before the panel is moved away below, or the off-screen point would become the
  // slide's target.
  onScreenPosition_ = Panel().transform().anchoredPosition;
  offScreenPosition_ = OffScreen(slideDirection);
  if (startOffScreen) Panel().transform().anchoredPosition = offScreenPosition_;
}

void PanelSlide::OnEnable() {
  SlideIn();
}

void PanelSlide::OnDisable() {
  tween::DOKill(Panel());  // a running slide must not carry on off screen
  Panel().transform().anchoredPosition = offScreenPosition_;
}

void PanelSlide::SlideIn(Callback onCompleted, SlideDirection overrideDirection) {
  // panelTransform may be another object than this one, and it can be inactive when a slide is
  // asked for.
  Panel().SetActive(true);
  offScreenPosition_ = OffScreen(overrideDirection);
  if (playSoundOnOpen) AudioManager::Play(3, "Panel");
  // The tween starts from wherever the panel stands; the off-screen point computed above serves
  // the next OnDisable.
  tween::DOAnchorPos(Panel(), onScreenPosition_, animationTime)
      .SetEase(Ease::OutExpo)
      .OnComplete([cb = std::move(onCompleted)] {
        if (cb) cb(true);
      });
}

void PanelSlide::SlideOut(Callback onCompleted, SlideDirection overrideDirection) {
  offScreenPosition_ = OffScreen(overrideDirection);
  tween::DOAnchorPos(Panel(), offScreenPosition_, animationTime)
      .SetEase(Ease::InExpo)
      .OnComplete([cb = std::move(onCompleted)] {
        if (cb) cb(false);
      });
}

void PanelSlide::BackButton() {
  // The switch waits for the slide to end, since entering the menu deactivates the other canvases
  // and would cut the slide short.
  SlideOut([](bool) {
    if (PanelManager::Instance != nullptr) PanelManager::Instance->SetCanvasState("Menu");
  });
}

void PanelSlide::Inspect(nlohmann::ordered_json& out) const {
  out["onScreenPosition"] = engine::ToJson(onScreenPosition_);
  out["offScreenPosition"] = engine::ToJson(offScreenPosition_);
  out["anchoredPosition"] = engine::ToJson(Panel().transform().anchoredPosition);
}

void PanelSlide::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("BackButton", this, &PanelSlide::BackButton);
}

}  // namespace tintrix
