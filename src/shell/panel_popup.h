#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace tintrix {

// Scales a panel up from its closed scale to its open scale every time it is shown; the owner
// closes it with Disable. Callbacks get true after opening, false after closing.
class PanelPopUp : public engine::Component {
  ENGINE_COMPONENT(PanelPopUp, engine::Component)
 public:
  using Callback = std::function<void(bool)>;

  engine::GameObject* panelTransform = nullptr;  // defaults to the own object
  engine::Vec3 OriginalScale{0, 0, 0};
  engine::Vec3 NewScale{1, 1, 1};
  float animationTime = 0.3f;
  bool defaulPanelPopup = true;
  engine::Vec3 scaleOffset{0, 0, 0};
  bool avoidAspectScaling = false;

  void PopUp(Callback OnPoped = nullptr);
  void Disable(Callback OnDisabled = nullptr);
  float aspectScaleFactor() const { return aspectScaleFactor_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::GameObject& Panel() const;
  engine::Vec3 initialOriginalScale;
  engine::Vec3 initialNewScale;
  float aspectScaleFactor_ = 1;
};

}  // namespace tintrix
