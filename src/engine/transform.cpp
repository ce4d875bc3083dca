/*
 * Resolves anchored rectangles into canvas coordinates. Sizes, positions and scales are computed
 * afresh on each call by walking up the parents, so a change to an ancestor shows in the next
 * query. The setters run the same maths backwards and store the result as an offset from the
 * anchors.
 */
#include "engine/transform.h"

#include "engine/engine.h"
#include "engine/game_object.h"

namespace engine {

Vec3 EffectiveScale(const RectTransform& t) {
  const float squashY = std::abs(std::cos(t.localEulerAngles.x * kDegToRad));
  const float squashX = std::abs(std::cos(t.localEulerAngles.y * kDegToRad));
  return {t.localScale.x * squashX, t.localScale.y * squashY, t.localScale.z};
}

void RectTransform::SetFixed(Vec2 anchoredPos, Vec2 size) {
  anchorMin = anchorMax = {0.5f, 0.5f};
  anchoredPosition = anchoredPos;
  sizeDelta = size;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // With anchors spanning the parent, the offsets from the corners set position and size.
  sizeDelta = {-(left + right), -(bottom + top)};
  // The pivot is read here, so set it before calling Stretch. With margins left 10 and right 30
  // and pivot 0.5, sizeDelta.x is -40 and the offset is 10 - 20 = -10.
  anchoredPosition = {left + (-(left + right)) * pivot.x, bottom + (-(bottom + top)) * pivot.y};
}

Vec2 RectTransform::ParentSize() const {
  if (GameObject* p = owner_->parent()) return p->transform().size();
  return Engine::Current() ? Engine::Current()->screen().CanvasSize() : Vec2{1080, 1920};
}

Vec2 RectTransform::ParentPivot() const {
  if (GameObject* p = owner_->parent()) return p->transform().pivot;
  return {0.5f, 0.5f};
}

Vec2 RectTransform::size() const {
  const Vec2 ps = ParentSize();
  return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
          ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::rect() const {
  const Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
  const Vec2 ps = ParentSize();
  const Vec2 pp = ParentPivot();
  // Anchor points are measured from the parent's pivot. For a parent 200 wide with pivot 0.5,
  // anchors 0 and 1 give -100 and 100, and an own pivot of 0.25 lands at -50.
  const Vec2 minPoint{(anchorMin.x - pp.x) * ps.x, (anchorMin.y - pp.y) * ps.y};
  const Vec2 maxPoint{(anchorMax.x - pp.x) * ps.x, (anchorMax.y - pp.y) * ps.y};
  return {Lerp(minPoint.x, maxPoint.x, pivot.x), Lerp(minPoint.y, maxPoint.y, pivot.y)};
}

Vec3 RectTransform::localPosition() const {
  return Vec3(AnchorReference() + anchoredPosition, positionZ);
}

void RectTransform::SetLocalPosition(Vec3 p) {
  anchoredPosition = p.xy() - AnchorReference();
  positionZ = p.z;
}

Vec3 RectTransform::lossyScale() const {
  Vec3 s = EffectiveScale(*this);
  for (GameObject* p = owner_->parent(); p != nullptr; p = p->parent()) {
    s = s.Scaled(EffectiveScale(p->transform()));
  }
  return s;
}

Vec3 RectTransform::position() const {
  const Vec3 local = localPosition();
  GameObject* p = owner_->parent();
  if (p == nullptr) return local;
  const Vec3 parentPos = p->transform().position();
  const Vec3 parentScale = p->transform().lossyScale();
  // Only the ancestors' scale moves the pivot; the object's own scale does not, and depth is added
  // unscaled.
  return {parentPos.x + local.x * parentScale.x, parentPos.y + local.y * parentScale.y,
          parentPos.z + local.z};
}

void RectTransform::SetPosition(Vec3 world) {
  GameObject* p = owner_->parent();
  if (p == nullptr) {
    SetLocalPosition(world);
    return;
  }
  const Vec3 parentPos = p->transform().position();
  const Vec3 parentScale = p->transform().lossyScale();
  // A parent axis scaled to zero cannot be inverted, so that local coordinate becomes 0 instead of
  // infinite or NaN.
  auto safeDiv = [](float a, float b) { return b == 0 ? 0 : a / b; };
  SetLocalPosition({safeDiv(world.x - parentPos.x, parentScale.x),
                    safeDiv(world.y - parentPos.y, parentScale.y), world.z - parentPos.z});
}

Rect RectTransform::worldRect() const {
  const Rect r = rect();
  const Vec3 s = lossyScale();
  const Vec3 pos = position();
  const float x0 = pos.x + r.x * s.x, x1 = pos.x + (r.x + r.w) * s.x;
  const float y0 = pos.y + r.y * s.y, y1 = pos.y + (r.y + r.h) * s.y;
  // A negative scale swaps the edges: -50 to 50 at scale -1 gives x0 = 50 and x1 = -50, so the
  // minimum and absolute difference restore a positive width of 100.
  return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

}  // namespace engine
