#pragma once

#include <string>

#include "engine/component.h"
#include "engine/single_instance.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace tintrix {

// The one notice popup: progress and error messages of the services reach the player here.
// Survives scene loads.
class NoticePanel : public engine::Component, public engine::SingleInstance<NoticePanel> {
  ENGINE_COMPONENT(NoticePanel, engine::Component)
 public:
  engine::GameObject* CloseButton = nullptr;
  engine::GameObject* UpdateButton = nullptr;
  engine::GameObject* animatedPanel = nullptr;
  engine::Text* NoticeText = nullptr;

  // (true, true, text): an error the player closes; (true, false, text): progress;
  // (false, false, text): hide.
  // `text` is a text of the game in English; `composed` one already in the current language.
  void UpdatePanel(bool panel, bool closeB, const std::string& text);
  void UpdatePanelComposed(bool panel, bool closeB, const std::string& composed);
  void ClosePanel();
  void TakeToUpdateAppLink();

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Open(bool panel, bool closeB);
};

}  // namespace tintrix
