#pragma once

#include <string>
#include <string_view>

#include "engine/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Text;
class GameObject;

// A one-line text entry. A press focuses it; typed text (already composed by the platform's input
// method) is appended up to characterLimit UTF-16 code units; Return or a press elsewhere ends
// the edit.
class InputField : public Selectable {
  ENGINE_COMPONENT(InputField, Selectable)
 public:
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;
  Text* textComponent = nullptr;
  GameObject* placeholder = nullptr;  // shown while the text is empty
  int characterLimit = 0;             // 0: no limit
  bool password = false;

  const std::string& text() const { return text_; }
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  bool isFocused() const { return focused_; }

  // Called by the event system.
  void Focus();
  void EndEdit();
  void TypeText(std::string_view utf8);
  void Backspace();

  void OnPointerClick(const PointerEvent&) override;
  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(OperationTable& ops) override;

 protected:
  void OnEnable() override { Refresh(); }
  void OnDisable() override;

 private:
  void Refresh();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
