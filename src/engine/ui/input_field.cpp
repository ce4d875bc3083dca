/*
 * Holds the text of a one-line entry and mirrors it into a text component and a placeholder.
 * Typing and Backspace build a new string and hand it to SetText, which updates the display and
 * then notifies listeners if the text changed. A click asks the event system for the focus, and
 * that calls back Focus here and EndEdit on the field that loses it.
 */
#include "engine/ui/input_field.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/utf.h"

namespace engine {

void InputField::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  text_.assign(text);
  Refresh();
}

void InputField::Focus() {
  if (!IsInteractable()) return;
  focused_ = true;
}

void InputField::EndEdit() {
  // Keeps onEndEdit to one call per edit; a field that refused the focus in Focus reports none.
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::TypeText(std::string_view utf8) {
  std::string next = text_;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const char32_t c = NextCodepoint(utf8, i);
    if (c == '\n' || c == '\r') continue;  // one line
    // Whole code points are tried, so the limit never splits one: with a limit of 3 and "ab"
    // entered, an emoji of two units would make 4, so it and everything after it are dropped.
    std::string candidate = next;
    candidate.append(utf8.substr(start, i - start));
    if (characterLimit > 0 && Utf16Length(candidate) > characterLimit) break;
    next = std::move(candidate);
  }
  SetText(next);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  std::string next = text_;
  PopLastCodepoint(next);
  SetText(next);
}

void InputField::OnPointerClick(const PointerEvent&) {
  gameObject().world().engine().eventSystem().SetFocus(this);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Giving up the focus goes through EndEdit, so a field disabled in mid-edit still reports its
  // text.
  if (focused_) gameObject().world().engine().eventSystem().SetFocus(nullptr);
}

void InputField::Refresh() {
  if (textComponent != nullptr) {
    if (password) {
      textComponent->SetRawText(std::string(static_cast<std::size_t>(Utf16Length(text_)), '*'));
    } else {
      textComponent->SetRawText(text_);
    }
  }
  if (placeholder != nullptr) placeholder->SetActive(text_.empty());
}

void InputField::Inspect(nlohmann::ordered_json& out) const {
  Selectable::Inspect(out);
  // A password is a secret: the driver sees only how long it is.
  out["text"] = password ? std::string(text_.size(), '*') : text_;
  out["isFocused"] = focused_;
  out["characterLimit"] = characterLimit;
}

void InputField::DescribeOperations(OperationTable& ops) {
  // Bad arguments return a message and a completed call returns an empty string. The text goes
  // through SetText, so listeners are notified, but characterLimit is not applied, as only
  // TypeText checks it.
  ops.AddRaw("SetText", [this](const nlohmann::json& args) -> std::string {
    if (!args.is_array() || args.size() != 1 || !args[0].is_string()) return "expects one text";
    SetText(args[0].get<std::string>());
    return {};
  });
}

}  // namespace engine
