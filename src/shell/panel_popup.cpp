/*
 * Animates a panel between a closed scale and an open one. Awake adapts both scales to the screen,
 * and each enabling snaps to the closed scale and grows from there. Disable only shrinks the
 * panel; hiding the object is left to the owner, typically in the callback, because OnDisable
 * kills a running animation.
 */
#include "shell/panel_popup.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "shell/audio_manager.h"
#include "tween/shortcuts.h"

namespace tintrix {

using tween::Ease;

// Screens narrower than 9:16 shrink panels designed for that shape.
constexpr float kBaseAspect = 0.5625f;

engine::GameObject& PanelPopUp::Panel() const {
  return panelTransform ? *panelTransform : gameObject();
}

void PanelPopUp::Awake() {
  initialOriginalScale = OriginalScale;
  initialNewScale = NewScale;
  if (!avoidAspectScaling) {
    const float aspect = engine::Engine::Current()->screen().aspect();
    // An aspect of 0.45 gives 0.45 / 0.5625 = 0.8, so an open scale of 1 becomes 0.8. From 9:16
    // upward the factor is 1. scaleOffset is added afterwards and is not shrunk with it.
    const float factor = aspect < kBaseAspect ? aspect / kBaseAspect : 1;
    aspectScaleFactor_ = factor;
    OriginalScale = initialOriginalScale * factor + scaleOffset;
    NewScale = initialNewScale * factor + scaleOffset;
  }
  Panel().transform().localScale = OriginalScale;
}

void PanelPopUp::OnEnable() {
  // Set again on each showing, so the growth starts from the closed scale whatever was left on the
  // panel.
  Panel().transform().localScale = OriginalScale;
  PopUp();
}

void PanelPopUp::OnDisable() {
  // The hiding overtakes a running animation; a negative length completes at once, so the
  // panel is back at its closed scale.
  tween::DOKill(Panel());
  tween::DOScale(Panel(), OriginalScale, -1);
}

void PanelPopUp::PopUp(Callback OnPoped) {
  if (defaulPanelPopup) AudioManager::Play(3, "Panel");
  tween::DOScale(Panel(), NewScale, animationTime)
      .SetEase(Ease::OutBack)
      .OnComplete([cb = std::move(OnPoped)] {
        // The callback is optional, and calling an empty std::function would throw.
        if (cb) cb(true);
      });
}

void PanelPopUp::Disable(Callback OnDisabled) {
  tween::DOScale(Panel(), OriginalScale, animationTime)
      .SetEase(Ease::InBack)
      .OnComplete([cb = std::move(OnDisabled)] {
        if (cb) cb(false);
      });
}

void PanelPopUp::Inspect(nlohmann::ordered_json& out) const {
  out["OriginalScale"] = engine::ToJson(OriginalScale);
  out["NewScale"] = engine::ToJson(NewScale);
  out["aspectScaleFactor"] = aspectScaleFactor_;
  out["scale"] = engine::ToJson(Panel().transform().localScale);
}

void PanelPopUp::DescribeOperations(engine::OperationTable& ops) {
  ops.AddRaw("PopUp", [this](const nlohmann::json&) {
    PopUp();
    return std::string();
  });
  ops.AddRaw("Disable", [this](const nlohmann::json&) {
    Disable();
    return std::string();
  });
}

}  // namespace tintrix
