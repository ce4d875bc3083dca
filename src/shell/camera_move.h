#pragma once

#include "engine/component.h"
#include "tween/sequence_handle.h"

namespace engine {
class GameObject;
}

namespace tintrix {

// Scrolls the menu's background upward in a loop; the panel manager pauses and resumes it.
class CameraMove : public engine::Component {
  ENGINE_COMPONENT(CameraMove, engine::Component)
 public:
  float moveSpeed = 1;  // seconds per upward pass
  engine::GameObject* ShaderObj = nullptr;
  engine::GameObject* GameName = nullptr;

  void UpdateCameraMove(bool status);
  bool playing() const { return cameraSequence.IsPlaying(); }

  void Inspect(nlohmann::ordered_json& out) const override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Start() override;

 private:
  tween::SequenceHandle cameraSequence;
  bool wantPlaying_ = true;
};

}  // namespace tintrix
