/*
 * Scales an element down in proportion to how much narrower the screen is than a base aspect,
 * working from the values saved in Awake so that repeated calls don't add up.
 */
#include "presentation/ui_scaler.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"

namespace tintrix {

void UIScaler::Awake() {
  originalScale = transform().localScale;
  originalPosition = transform().anchoredPosition;
  originalSizeDelta = transform().sizeDelta;
  AdjustUI();
}

void UIScaler::AdjustUI() {
  const float r = engine::Engine::Current()->screen().aspect();
  engine::RectTransform& t = transform();
  if (r < baseAspect) {
    const float f = r / baseAspect;
    const float scale = f * multiplier;
    t.localScale = originalScale * scale;
    if (adjustPosition) t.anchoredPosition = originalPosition * f;
    const engine::GameObject* parent = gameObject().parent();
    if (keepParentHeight && parent != nullptr && scale > 0) {
      // Takes the current sizeDelta back out to get the unadjusted height. At a scale of 0.8, a
      // height of 1920 gains 480, and 2400 * 0.8 is 1920 again.
      const float height = t.size().y - t.sizeDelta.y + originalSizeDelta.y;
      t.sizeDelta.y = originalSizeDelta.y + height * (1 / scale - 1);
    }
  } else {
    t.localScale = originalScale;
    if (adjustPosition) t.anchoredPosition = originalPosition;
    if (keepParentHeight) t.sizeDelta.y = originalSizeDelta.y;
  }
}

void UIScaler::Inspect(nlohmann::ordered_json& out) const {
  out["scale"] = engine::ToJson(transform().localScale);
}

}  // namespace tintrix
