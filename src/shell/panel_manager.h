#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/single_instance.h"
#include "shell/types.h"

namespace engine {
class GameObject;
}

namespace tintrix {

class CameraMove;
class InGameSetting;
class Warning;

// The one place that switches the game scene's canvases, by name; it also owns the back key and
// the quit prompt.
class PanelManager : public engine::Component, public engine::SingleInstance<PanelManager> {
  ENGINE_COMPONENT(PanelManager, engine::Component)
 public:
  // Raised after every switch with the new state.
  static inline engine::Event<PanelTypes> currentPanel;

  std::vector<engine::GameObject*> _panels;  // in PanelTypes order
  Warning* QuitPanel = nullptr;
  InGameSetting* ExitPanel = nullptr;
  CameraMove* camMove = nullptr;

  void SetCanvasState(const std::string& state);
  void QuitGame();
  PanelTypes selectedPanel() const { return selectedPanel_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void SetPanelActive(std::size_t index, bool active);
  PanelTypes selectedPanel_ = PanelTypes::Menu;
};

}  // namespace tintrix
