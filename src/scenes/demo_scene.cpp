/*
 * Builds a small test scene with a label, a button and a slider, and the controller that ties them
 * together. A click or a slider move goes through a listener to the controller, which rewrites the
 * label from its click count and the slider's current value. The scene is made available by
 * registering its build function with the engine.
 */
#include "scenes/demo_scene.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/inspect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace scenes {

using namespace engine;

void DemoController::Increment() {
  ++clicks;
  Refresh();
}

void DemoController::OnSliderChanged(float) { Refresh(); }

void DemoController::Refresh() {
  // The controller may be used before its label is set; clicks are still counted then. A missing
  // slider reads as 0.
  if (label == nullptr) return;
  label->SetText("Clicks: " + std::to_string(clicks) + "  Slider: " +
                 std::to_string(static_cast<int>(slider ? slider->value() : 0)));
}

void DemoController::Inspect(nlohmann::ordered_json& out) const { out["clicks"] = clicks; }

void DemoController::DescribeOperations(OperationTable& ops) {
  // Exposes the same method the button calls, so both routes count and refresh alike.
  ops.Add("Increment", this, &DemoController::Increment);
}

namespace {
constexpr Vec2 kButtonSize{480, 140};
constexpr Vec2 kSliderSize{760, 60};
}  // namespace

void BuildDemoScene(World& world) {
  GameObject& canvas = world.CreateObject("DemoCanvas");
  canvas.transform().Stretch();
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<Image>().color = Color::FromHex(0x14161F);

  GameObject& labelObject = world.CreateObject("Label", &canvas);
  labelObject.transform().SetFixed({0, 400}, {900, 120});
  Text& label = labelObject.AddComponent<Text>();
  label.SetFontSize(56);
  label.raycastTarget = false;

  GameObject& buttonObject = world.CreateObject("Button", &canvas);
  buttonObject.transform().SetFixed({0, 0}, kButtonSize);
  Image& face = buttonObject.AddComponent<Image>();
  face.color = Color::FromHex(0x56B4E9);
  face.cornerRadius = 40;
  Button& button = buttonObject.AddComponent<Button>();
  button.targetGraphic = &face;

  GameObject& sliderObject = world.CreateObject("Slider", &canvas);
  sliderObject.transform().SetFixed({0, -300}, kSliderSize);
  sliderObject.AddComponent<Image>().color = Color::FromHex(0x2A2E3D);
  Slider& slider = sliderObject.AddComponent<Slider>();
  slider.SetRange(0, 10, true);

  GameObject& controllerObject = world.CreateObject("Demo", &canvas);
  DemoController& controller = controllerObject.AddComponent<DemoController>();
  controller.label = &label;
  controller.slider = &slider;
  // The listeners hold the controller by reference, so it has to live as long as the button and
  // the slider.
  button.onClick.AddPersistentListener([&controller] { controller.Increment(); });
  slider.onValueChanged.AddPersistentListener([&controller](float v) { controller.OnSliderChanged(v); });
  // Refresh runs on a click or a slider move, so the first text is written here in the format it
  // uses.
  label.SetText("Clicks: 0  Slider: 0");

  GameObject& hint = world.CreateObject("Hint", &canvas);
  hint.transform().SetFixed({0, -500}, {900, 100});
  hint.AddComponent<Text>().SetText("Hidden until asked for");
  // Hidden last, once its text is set.
  hint.SetActive(false);
}

void RegisterScenes(Engine& engine) { engine.scenes().Register(0, "Demo", BuildDemoScene); }

}  // namespace scenes
