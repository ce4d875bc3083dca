#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "shell/types.h"

namespace engine {
class GameObject;
}

namespace tintrix {

class CameraMove;
class InGameSetting;
class Warning;

// The game scene's canvases, one per panel, looked up by the panel they show.
class PanelCanvases {
 public:
  engine::GameObject*& operator[](PanelTypes panel) { return canvases_[Index(panel)]; }
  engine::GameObject* operator[](PanelTypes panel) const { return canvases_[Index(panel)]; }
  auto begin() const { return canvases_.begin(); }
  auto end() const { return canvases_.end(); }

 private:
  static std::size_t Index(PanelTypes panel) { return static_cast<std::size_t>(panel); }
  std::array<engine::GameObject*, kPanelTypeCount> canvases_{};
};

// The one place that switches the game scene's canvases, by name; it also owns the back key and
// the quit prompt.
class PanelManager : public engine::Component {
  ENGINE_COMPONENT(PanelManager, engine::Component)
 public:
  static inline PanelManager* Instance = nullptr;
  // Raised after every switch with the new state.
  static inline engine::Event<PanelTypes> currentPanel;

  PanelCanvases _panels;
  Warning* QuitPanel = nullptr;
  InGameSetting* ExitPanel = nullptr;
  CameraMove* camMove = nullptr;

  void SetCanvasState(const std::string& state);
  void QuitGame();
  PanelTypes selectedPanel() const { return selectedPanel_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void SetPanelActive(PanelTypes panel, bool active);
  PanelTypes selectedPanel_ = PanelTypes::Menu;
};

}  // namespace tintrix
