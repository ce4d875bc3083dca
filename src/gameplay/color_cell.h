#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Image;
}

namespace tintrix {

class CellPop;
struct ColorProperty;

// An answer button of the grid: shows one palette entry and reports a tap after its press.
class ColorCell : public engine::Component {
  ENGINE_COMPONENT(ColorCell, engine::Component)
 public:
  CellPop* cellAnimate = nullptr;
  int cellId = 0;
  std::string ColorName;
  engine::Image* ImageRef = nullptr;
  const engine::Vec3 FlipAxis{90, 0, 0};
  const engine::Vec3 UpScale{1.15f, 1.15f, 1.15f};
  const engine::Vec3 DownScale{0.85f, 0.85f, 0.85f};

  static constexpr float kAnimationTime = 0.2f;

  // Shown: flips and takes the entry at the half; hidden: applies the entry (if any) at once.
  void UpdateTheCellColor(bool status, const ColorProperty* property);
  // Bound to the cell's button.
  void SendColorOnClick();

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 private:
  void Apply(const ColorProperty& property);
  // Applies the palette entry with this id.
  void ApplyId(int colorId);
};

}  // namespace tintrix
