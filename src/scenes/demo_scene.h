#pragma once

#include "engine/component.h"

namespace engine {
class Slider;
class Text;
class World;
}  // namespace engine

namespace scenes {

// A small scene that exercises the toolkit and the driver until the game's scenes exist.
class DemoController : public engine::Component {
  ENGINE_COMPONENT(DemoController, engine::Component)
 public:
  engine::Text* label = nullptr;
  engine::Slider* slider = nullptr;
  int clicks = 0;

  void Increment();
  void OnSliderChanged(float value);

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 private:
  void Refresh();
};

void BuildDemoScene(engine::World& world);

}  // namespace scenes
