/*
 * Turns input events into calls on UI components. A press raycasts for the topmost target, then
 * walks up its parents for a click handler and a drag handler, which stay in pressed_ and
 * dragHandler_ until the release decides between a click and the end of a drag. Keys go to the
 * focused text field first and otherwise to the key navigation, whose answer is replayed as a
 * press and release. The component pointers kept here are not owned, so Forget has to run before
 * their object is destroyed.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {
// Rectangles that only touch do not intersect: spans 0..10 and 10..20 give x0 = x1 = 10, so the
// width is 0 and the result false.
bool Intersect(const Rect& a, const Rect& b, Rect& out) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  out = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  return x1 > x0 && y1 > y0;
}

// Walks parents before children and overwrites `best` on each hit, so a child beats its parent and
// a later sibling an earlier one. `clip` is passed by value, so a mask narrows its own subtree and
// not its siblings.
void RaycastVisit(GameObject& o, Vec2 point, bool clipped, Rect clip, GameObject*& best) {
  if (!o.activeInHierarchy()) return;
  // This skips the whole subtree, including any nested group that does block raycasts.
  if (const auto* group = o.GetComponent<CanvasGroup>(); group && !group->blocksRaycasts) return;
  const Rect rect = o.transform().worldRect();
  if (o.GetComponent<RectMask>() != nullptr) {
    Rect inter;
    if (clipped) {
      if (!Intersect(clip, rect, inter)) return;
      clip = inter;
    } else {
      clip = rect;
      clipped = true;
    }
  }
  for (const auto& c : o.components()) {
    const auto* g = dynamic_cast<const Graphic*>(c.get());
    if (g == nullptr || !g->raycastTarget || !g->enabled()) continue;
    if (rect.Contains(point) && (!clipped || clip.Contains(point))) best = &o;
    // One enabled raycast target is enough, since all graphics of an object are tested against the
    // same rectangle.
    break;
  }
  // Children are visited even when the point misses this object, because their rectangles may
  // reach outside it.
  for (GameObject* child : o.children())
    RaycastVisit(*child, point, clipped, clip, best);
}

int SortingOrder(const GameObject& root) {
  const auto* canvas = root.GetComponent<Canvas>();
  return canvas ? canvas->sortingOrder : 0;
}
}  // namespace

GameObject* EventSystem::Raycast(Vec2 screenPosition) const {
  const Vec2 point = engine_.screen().ScreenToCanvas(screenPosition);
  // Roots draw in sorting order (stable), later ones on top; the last hit is the topmost. An
  // insertion sort into a kept vector: stable without the buffer std::stable_sort asks for.
  const std::vector<GameObject*>& roots = engine_.world().roots();
  sortedRoots_.clear();
  for (GameObject* root : roots) {
    const int order = SortingOrder(*root);
    auto at = sortedRoots_.end();
    // Only strictly greater orders are stepped over, so equal ones keep their root order: 0, 5, 0
    // becomes first 0, second 0, 5.
    while (at != sortedRoots_.begin() && SortingOrder(**(at - 1)) > order)
      --at;
    sortedRoots_.insert(at, root);
  }
  GameObject* best = nullptr;
  for (GameObject* root : sortedRoots_)
    RaycastVisit(*root, point, false, {}, best);
  return best;
}

Component* EventSystem::FindHandler(GameObject* from, bool (Component::*test)() const) {
  // The search starts at the object itself, so its own handler wins over a parent's; a null start
  // finds nothing.
  for (GameObject* o = from; o != nullptr; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (c->isActiveAndEnabled() && (c.get()->*test)()) return c.get();
    }
  }
  return nullptr;
}

PointerEvent EventSystem::MakeEvent(Vec2 screen, GameObject* target) const {
  PointerEvent e;
  e.screenPosition = screen;
  e.canvasPosition = engine_.screen().ScreenToCanvas(screen);
  e.target = target;
  return e;
}

void EventSystem::SetFocus(InputField* field) {
  if (focused_ == field) return;
  InputField* previous = focused_;
  // Switched before either field is told, so an end-edit listener that asks for the focus already
  // sees the new field.
  focused_ = field;
  if (previous != nullptr) previous->EndEdit();
  if (field != nullptr) field->Focus();
}

void EventSystem::Forget(const GameObject& object) {
  // Matches components on `object` itself and not on its children, so each destroyed object needs
  // its own call.
  auto owned = [&](const Component* c) { return c != nullptr && &c->gameObject() == &object; };
  if (owned(pressed_)) pressed_ = nullptr;
  if (owned(dragHandler_)) {
    dragHandler_ = nullptr;
    dragging_ = false;
  }
  if (owned(focused_)) focused_ = nullptr;
  navigation_.Forget(object);
}

void EventSystem::PointerDown(Vec2 position) {
  GameObject* target = Raycast(position);
  PointerEvent e = MakeEvent(position, target);
  // The two handlers may differ: a button inside a scroll view can take the click while the scroll
  // view takes the drag.
  pressed_ = FindHandler(target, &Component::HandlesClick);
  dragHandler_ = FindHandler(target, &Component::HandlesDrag);
  dragging_ = false;
  pressPosition_ = position;
  lastDragCanvas_ = e.canvasPosition;
  // A press on the focused field keeps its edit going. Ending an edit runs listeners, which is why
  // pressed_ is tested again afterwards.
  if (focused_ != nullptr && pressed_ != focused_) SetFocus(nullptr);
  if (pressed_ != nullptr) pressed_->OnPointerDown(e);
}

void EventSystem::PointerUp(Vec2 position) {
  PointerEvent e = MakeEvent(position, nullptr);
  // The press state is cleared before any callback runs, so handlers find no press in progress.
  Component* pressed = std::exchange(pressed_, nullptr);
  Component* drag = std::exchange(dragHandler_, nullptr);
  const bool wasDragging = std::exchange(dragging_, false);
  if (pressed != nullptr) pressed->OnPointerUp(e);
  if (wasDragging && drag != nullptr) drag->OnEndDrag(e);
  if (!wasDragging && pressed != nullptr) {
    GameObject* target = Raycast(position);
    // A click needs the release to lead to the same handler as the press. Sliding off the control
    // cancels it, while ending on another child of the same control still counts.
    if (FindHandler(target, &Component::HandlesClick) == pressed) {
      e.target = target;
      pressed->OnPointerClick(e);
    }
  }
}

// A move with the pointer held drives the drag handler the press found, once the pointer has
// gone far enough to be a drag.
void EventSystem::PointerMove(Vec2 position) {
  if (!engine_.input().pointerHeld() || dragHandler_ == nullptr) return;
  PointerEvent e = MakeEvent(position, nullptr);
  if (!dragging_ && !BeginDrag(position, e)) return;
  // At the first drag event lastDragCanvas_ still holds the press point, so the delta includes the
  // way to the threshold: pressed at x 100, a move to 104 is ignored and one to 112 reports all 12
  // pixels, in canvas units.
  e.delta = e.canvasPosition - lastDragCanvas_;
  lastDragCanvas_ = e.canvasPosition;
  dragHandler_->OnDrag(e);
}

bool EventSystem::BeginDrag(Vec2 position, const PointerEvent& e) {
  if ((position - pressPosition_).Length() < kDragThresholdPixels) return false;
  dragging_ = true;
  // A drag that starts on a control inside a scroll view belongs to the scroll view.
  if (pressed_ != nullptr && pressed_ != dragHandler_) {
    if (auto* s = dynamic_cast<Selectable*>(pressed_)) s->CancelPress();
    // The release will now send this control neither OnPointerUp nor a click.
    pressed_ = nullptr;
  }
  dragHandler_->OnBeginDrag(e);
  return true;
}

void EventSystem::Scroll(Vec2 position, float wheel) {
  GameObject* target = Raycast(position);
  Component* handler = FindHandler(target, &Component::HandlesScroll);
  if (handler == nullptr) return;
  PointerEvent e = MakeEvent(position, target);
  e.wheel = wheel;
  handler->OnScroll(e);
}

void EventSystem::KeyDown(Key key) {
  if (focused_ != nullptr) {
    // Typing owns the keys while a field has focus (their characters come as text).
    if (key == Key::Backspace) focused_->Backspace();
    if (key == Key::Return) SetFocus(nullptr);
    return;
  }
  // A pointer held down keeps its press; a key meanwhile would steal it.
  if (pressed_ != nullptr || dragHandler_ != nullptr) return;
  Vec2 at;
  // Press and release use the same point, so no drag can start between them and the pair ends as a
  // click if the same handler is still found there.
  if (navigation_.OnKeyDown(key, at)) {
    PointerDown(at);
    PointerUp(at);
  }
}

void EventSystem::Handle(const InputEvent& event) {
  switch (event.type) {
    case InputEvent::Type::PointerDown:
      // Cleared here and not in PointerDown, because taps made by keys also pass through
      // PointerDown and must leave the keyboard focus where it is.
      navigation_.ClearFocus();
      PointerDown(event.position);
      break;
    case InputEvent::Type::PointerMove:
      PointerMove(event.position);
      break;
    case InputEvent::Type::PointerUp:
      PointerUp(event.position);
      break;
    case InputEvent::Type::Wheel:
      Scroll(event.position, event.wheel);
      break;
    case InputEvent::Type::Text:
      if (focused_ != nullptr) focused_->TypeText(event.text);
      break;
    case InputEvent::Type::KeyDown:
      KeyDown(event.key);
      break;
    case InputEvent::Type::KeyUp:
      break;
  }
}

}  // namespace engine
