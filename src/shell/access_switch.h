#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Image;
class Toggle;
}  // namespace engine

namespace tintrix {

// An on/off switch of the settings bound to one preference key (1 on, 0 off, off by default):
// it shows the stored choice whenever it is shown and stores each change at once.
class AccessSwitch : public engine::Component {
  ENGINE_COMPONENT(AccessSwitch, engine::Component)
 public:
  std::string key;
  engine::Toggle* toggle = nullptr;
  engine::Image* knob = nullptr;
  engine::Image* track = nullptr;
  std::vector<engine::Color> statusColor;  // [0] on, [1] off

  void UpdateValue(bool value);

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace tintrix
