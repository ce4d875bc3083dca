#pragma once

#include "engine/component.h"

namespace engine {
class Image;
}

namespace tintrix {

// The splash screen's progress: fills its bar over the record holder's scene-load delay.
class LoadingBar : public engine::Component {
  ENGINE_COMPONENT(LoadingBar, engine::Component)
 public:
  engine::Image* bar = nullptr;
  float seconds = 3;

  void Inspect(nlohmann::ordered_json& out) const override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Update(float dt) override;

 private:
  double elapsed_ = 0;
};

}  // namespace tintrix
