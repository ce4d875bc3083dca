#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/text.h"

namespace engine {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Places the active children of its object; runs at the end of every frame.
class LayoutGroup : public Component {
  ENGINE_COMPONENT(LayoutGroup, Component)
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  virtual void ApplyLayout() = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Cells of one size in rows; the constraint fixes the number of columns or rows.
class GridLayoutGroup : public LayoutGroup {
  ENGINE_COMPONENT(GridLayoutGroup, LayoutGroup)
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Constraint constraint = Constraint::FixedColumnCount;
  int constraintCount = 3;

  void ApplyLayout() override;
  void Inspect(nlohmann::ordered_json& out) const override;
};

// Children stacked top to bottom, each keeping its own height.
class VerticalLayoutGroup : public LayoutGroup {
  ENGINE_COMPONENT(VerticalLayoutGroup, LayoutGroup)
 public:
  float spacing = 0;
  bool expandChildWidth = true;
  bool fitHeightToChildren = false;  // grows this rectangle to hold the children

  void ApplyLayout() override;
};

}  // namespace engine
