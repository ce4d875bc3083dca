#pragma once

#include "engine/component.h"

namespace engine {

// Root of a UI layer; higher sorting orders draw (and take presses) above lower ones.
class Canvas : public Component {
  ENGINE_COMPONENT(Canvas, Component)
 public:
  int sortingOrder = 0;
  void Inspect(nlohmann::ordered_json& out) const override;
};

// Fades and gates a subtree: alpha multiplies down the tree.
class CanvasGroup : public Component {
  ENGINE_COMPONENT(CanvasGroup, Component)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  void Inspect(nlohmann::ordered_json& out) const override;
};

// Clips drawing and pointer hits of its children to its rectangle (scroll views).
class RectMask : public Component {
  ENGINE_COMPONENT(RectMask, Component)
};

// The product of the canvas groups' alphas from `object` up to its root.
float EffectiveAlpha(const class GameObject& object);
// Whether every canvas group from `object` up lets controls be used.
bool GroupsInteractable(const class GameObject& object);

}  // namespace engine
