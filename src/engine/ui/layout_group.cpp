/*
 * Arranges the active children of a container by writing their anchors, sizes and anchored
 * positions. An enabled group is in the engine's layout list, and ApplyLayout() recomputes the
 * whole arrangement from the current child list, keeping nothing between calls. Both layouts
 * measure x rightwards and y downwards from the container's top-left corner, then convert to the
 * pivot-based, y-up anchored position at the end.
 */
#include "engine/ui/layout_group.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace engine {

void LayoutGroup::OnEnable() {
  gameObject().world().engine().layoutGroups().push_back(this);
}

// The list holds plain pointers, so a group must leave it here or the engine would keep a pointer
// to a disabled group.
void LayoutGroup::OnDisable() {
  std::erase(gameObject().world().engine().layoutGroups(), this);
}

namespace {
// Offset of a block of `used` size inside `available` for the alignment's axis part (0, 1, 2).
float AlignOffset(int part, float available, float used) {
  if (part == 1) return (available - used) / 2;
  if (part == 2) return available - used;
  return 0;
}
}  // namespace

void GridLayoutGroup::ApplyLayout() {
  GameObject& self = gameObject();
  int count = 0;
  for (GameObject* child : self.children())
    count += child->activeSelf() ? 1 : 0;
  if (count == 0) return;
  int cols = 1, rows = 1;
  const int k = std::max(1, constraintCount);
  const Vec2 size = transform().size();
  if (constraint == Constraint::FixedColumnCount) {
    // Capped at the child count so that a single short row is aligned by its real width. The row
    // count rounds up: 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
    cols = std::min(k, count);
    rows = (count + k - 1) / k;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = std::min(k, count);
    cols = (count + k - 1) / k;
  } else {
    const float inner = size.x - padding.left - padding.right;
    // One spacing is added because n columns have only n - 1 gaps: 320 inside with cells of 100
    // and spacing 10 gives 330 / 110 = 3.
    cols =
        std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x))));
    cols = std::min(cols, count);
    rows = (count + cols - 1) / cols;
  }
  const float blockW =
      static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
  const float blockH =
      static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
  // TextAnchor runs row by row through a 3 by 3 table: MiddleRight is 5, so h = 2 and v = 1.
  const int h = static_cast<int>(childAlignment) % 3;
  const int v = static_cast<int>(childAlignment) / 3;
  const float startX = padding.left + AlignOffset(h, size.x - padding.left - padding.right, blockW);
  const float startY = padding.top + AlignOffset(v, size.y - padding.top - padding.bottom, blockH);
  int i = 0;
  for (GameObject* child : self.children()) {
    if (!child->activeSelf()) continue;
    const int col = i % cols;
    const int row = i / cols;
    ++i;
    RectTransform& t = child->transform();
    t.anchorMin = t.anchorMax = {0, 1};
    t.sizeDelta = cellSize;
    const float x = startX + static_cast<float>(col) * (cellSize.x + spacing.x);
    const float y = startY + static_cast<float>(row) * (cellSize.y + spacing.y);
    // Pivot y counts from the bottom, hence 1 - pivot.y. A 100 by 100 cell at x 110, y 0 with a
    // centred pivot goes to (160, -50).
    t.anchoredPosition = {x + t.pivot.x * cellSize.x, -(y + (1 - t.pivot.y) * cellSize.y)};
  }
}

void GridLayoutGroup::Inspect(nlohmann::ordered_json& out) const {
  out["constraintCount"] = constraintCount;
  out["constraint"] = constraint == Constraint::FixedColumnCount ? "FixedColumnCount"
                      : constraint == Constraint::FixedRowCount  ? "FixedRowCount"
                                                                 : "Flexible";
}

void VerticalLayoutGroup::ApplyLayout() {
  GameObject& self = gameObject();
  float y = padding.top;
  float total = padding.top + padding.bottom;
  bool first = true;
  for (GameObject* child : self.children()) {
    if (!child->activeSelf()) continue;
    if (!first) total += spacing;
    total += child->transform().sizeDelta.y;
    first = false;
  }
  if (fitHeightToChildren) {
    RectTransform& t = transform();
    // Adds the missing height to sizeDelta, which may differ from the size when the anchors are
    // stretched: size 300, sizeDelta -20 and total 400 give 80. It also shrinks a rectangle that
    // is too tall.
    t.sizeDelta.y = total - self.transform().size().y + t.sizeDelta.y;
  }
  const Vec2 size = transform().size();
  const int h = static_cast<int>(childAlignment) % 3;
  for (GameObject* child : self.children()) {
    if (!child->activeSelf()) continue;
    RectTransform& t = child->transform();
    const float height = t.sizeDelta.y;
    if (expandChildWidth) {
      t.anchorMin = {0, 1};
      t.anchorMax = {1, 1};
      t.sizeDelta.x = -(padding.left + padding.right);
      // With paddings 10 and 20 and a centred pivot, sizeDelta.x is -30 and x is 10 - 15 = -5,
      // which leaves exactly those margins.
      t.anchoredPosition = {padding.left - (padding.left + padding.right) * t.pivot.x,
                            -(y + (1 - t.pivot.y) * height)};
    } else {
      t.anchorMin = t.anchorMax = {0, 1};
      const float w = t.sizeDelta.x;
      const float x = padding.left + AlignOffset(h, size.x - padding.left - padding.right, w);
      t.anchoredPosition = {x + t.pivot.x * w, -(y + (1 - t.pivot.y) * height)};
    }
    y += height + spacing;
  }
}

}  // namespace engine
