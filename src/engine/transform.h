#pragma once

#include "engine/math.h"

namespace engine {

class GameObject;

// The placement of an object on the UI canvas, with Unity's RectTransform semantics.
//
// Canvas space: origin at the screen centre, y up, in reference units (the canvas is 1920 units
// tall; its width follows the screen's aspect). An object's rectangle is placed by anchors (points
// of the parent's rectangle, 0..1), a pivot (point of its own rectangle, 0..1), the pivot's offset
// from the anchor reference point (anchoredPosition) and the size beyond the anchors' span
// (sizeDelta). localPosition is the pivot relative to the parent's pivot.
//
// Scale multiplies down the tree. Rotation about X or Y is drawn as a squash by |cos(angle)| of
// the vertical or horizontal extent (a flip seen edge-on), and it squashes children too; rotation
// about Z turns the object's own drawing only.
class RectTransform {
 public:
  explicit RectTransform(GameObject& owner) : owner_(&owner) {}

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  float positionZ = 0;
  Vec3 localScale{1, 1, 1};
  Vec3 localEulerAngles{0, 0, 0};

  // Centred anchors at one point with this size: the usual fixed-size element.
  void SetFixed(Vec2 anchoredPos, Vec2 size);
  // Anchors spanning the parent, inset by the given margins (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  Vec2 size() const;
  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  Vec3 localPosition() const;
  void SetLocalPosition(Vec3 p);
  // Pivot position in canvas space.
  Vec3 position() const;
  void SetPosition(Vec3 p);
  // Accumulated scale down the tree, with X/Y rotation squash.
  Vec3 lossyScale() const;
  // The drawn, axis-aligned rectangle in canvas space.
  Rect worldRect() const;

 private:
  Vec2 ParentSize() const;
  Vec2 ParentPivot() const;
  Vec2 AnchorReference() const;

  GameObject* owner_;
};

// Own scale factor of a transform, including the rotation squash.
Vec3 EffectiveScale(const RectTransform& t);

}  // namespace engine
