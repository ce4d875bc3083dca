/*
 * Asks the navigation for the focused control on every update and fits the frame object around it.
 * The frame is hidden when nothing has focus or the keyboard is not in use.
 */
#include "presentation/focus_frame.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/required_references.h"
#include "engine/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

namespace tintrix {

void FocusFrame::Update(float) {
  engine::Engine& e = *engine::Engine::Current();
  engine::Selectable* focus =
      e.input().keyboardInUse() ? e.eventSystem().navigation().focus() : nullptr;
  // SetActive is called only when the wanted state differs from the current one.
  if (frame->activeSelf() != (focus != nullptr)) frame->SetActive(focus != nullptr);
  if (focus == nullptr) return;
  const engine::Rect r = focus->transform().worldRect();
  engine::RectTransform& t = frame->transform();
  t.anchoredPosition = {r.x + r.w / 2, r.y + r.h / 2};
  // The margin counts on both sides: a 100 by 40 control with margin 14 gets a 128 by 68 frame.
  t.sizeDelta = {r.w + 2 * margin, r.h + 2 * margin};
}

void FocusFrame::Inspect(nlohmann::ordered_json& out) const {
  engine::Engine& e = *engine::Engine::Current();
  engine::Selectable* focus = e.eventSystem().navigation().focus();
  out["shown"] = frame->activeSelf();
  out["focus"] = focus != nullptr ? focus->gameObject().Path() : "";
}

void FocusFrame::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("frame", frame);
}

}  // namespace tintrix
