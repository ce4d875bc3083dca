// Small UI components: graphics, images, canvases, selectables, buttons, toggles.
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace engine {

void Graphic::Inspect(nlohmann::ordered_json& out) const {
  out["color"] = ToJson(color);
  out["raycastTarget"] = raycastTarget;
}

// Out-of-range amounts are pulled to the nearest end, so 1.5 is stored as 1 and -0.2 as 0.
void Image::SetFillAmount(float amount) {
  fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// Draws the anchors together at their minimum before writing the sprite's size; without a sprite
// neither changes.
void Image::SetNativeSize() {
  if (sprite == nullptr) return;
  RectTransform& t = transform();
  t.anchorMax = t.anchorMin;
  t.sizeDelta = sprite->size;
}

void Image::Inspect(nlohmann::ordered_json& out) const {
  Graphic::Inspect(out);
  out["sprite"] = sprite ? nlohmann::json(sprite->name) : nlohmann::json(nullptr);
  out["fillAmount"] = fillAmount;
}

void RawImage::Inspect(nlohmann::ordered_json& out) const {
  Graphic::Inspect(out);
  out["texture"] = texture ? nlohmann::json(texture->name) : nlohmann::json(nullptr);
}

void Canvas::Inspect(nlohmann::ordered_json& out) const {
  out["sortingOrder"] = sortingOrder;
}

void CanvasGroup::Inspect(nlohmann::ordered_json& out) const {
  out["alpha"] = alpha;
  out["interactable"] = interactable;
  out["blocksRaycasts"] = blocksRaycasts;
}

float EffectiveAlpha(const GameObject& object) {
  float alpha = 1;
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    if (const auto* g = o->GetComponent<CanvasGroup>()) alpha *= g->alpha;
  }
  return alpha;
}

// One group that is not interactable, on the object or above it, decides the answer; an inner
// group cannot turn interaction back on.
bool GroupsInteractable(const GameObject& object) {
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    if (const auto* g = o->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
  }
  return true;
}

bool Selectable::IsInteractable() const {
  return interactable && GroupsInteractable(gameObject());
}

Color Selectable::currentTint() const {
  // Disabled is tested first, so it wins even while the pointer is still held down.
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Selectable::Inspect(nlohmann::ordered_json& out) const {
  out["interactable"] = interactable;
  out["pressed"] = pressed_;
}

void Button::OnPointerClick(const PointerEvent&) {
  Click();
}

void Button::Click() {
  // The checks sit here rather than in OnPointerClick, so a click made through the operation table
  // obeys them too.
  if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

void Button::DescribeOperations(OperationTable& ops) {
  ops.Add("Click", this, &Button::Click);
}

void Toggle::SetIsOn(bool on) {
  Apply(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Apply(on, false);
}

void Toggle::Apply(bool on, bool notify) {
  // The graphic is brought in line before the equality check, so setting the value it already has
  // still corrects the graphic.
  if (graphic != nullptr) graphic->gameObject().SetActive(on);
  if (isOn_ == on) return;
  // Stored before listeners run: one that reads the toggle sees the new value, and one that sets
  // the same value again returns above without a second event.
  isOn_ = on;
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  // Only the pointer path asks for interactability; SetIsOn changes the value regardless.
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Inspect(nlohmann::ordered_json& out) const {
  Selectable::Inspect(out);
  out["isOn"] = isOn_;
}

void Toggle::DescribeOperations(OperationTable& ops) {
  ops.Add("SetIsOn", this, &Toggle::SetIsOn);
}

}  // namespace engine
