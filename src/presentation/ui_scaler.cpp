#include "presentation/ui_scaler.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"

namespace tintrix {

void UIScaler::Awake() {
  originalScale = transform().localScale;
  originalPosition = transform().anchoredPosition;
  AdjustUI();
}

void UIScaler::AdjustUI() {
  const float r = engine::Engine::Current()->screen().aspect();
  engine::RectTransform& t = transform();
  if (r < baseAspect) {
    const float f = r / baseAspect;
    t.localScale = originalScale * (f * multiplier);
    if (adjustPosition) t.anchoredPosition = originalPosition * f;
  } else {
    t.localScale = originalScale;
    if (adjustPosition) t.anchoredPosition = originalPosition;
  }
}

void UIScaler::Inspect(nlohmann::ordered_json& out) const {
  out["scale"] = engine::ToJson(transform().localScale);
}

}  // namespace tintrix
