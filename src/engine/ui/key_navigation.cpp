/*
 * Decides what a key means for a player without a pointer. OnKeyDown tries digits, then shortcuts,
 * then focus keys, and either moves the focus, changes a slider or gives its caller a point to
 * tap. Reachable settles which controls count by raycasting at their centres through the event
 * system. candidates_ is a shared work list that each collection refills, so its contents hold
 * only until the next one.
 */
#include "engine/ui/key_navigation.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/slider.h"

namespace engine {

namespace {
Vec2 Centre(const Rect& r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// Rows first (canvas y grows upwards), then left to right; centres within half a control's
// height of each other share a row.
bool ReadsBefore(const Selectable* a, const Selectable* b) {
  const Rect ra = a->transform().worldRect(), rb = b->transform().worldRect();
  const Vec2 ca = Centre(ra), cb = Centre(rb);
  // Heights of 40 and 60 give a tolerance of 20: centres 15 apart share a row, centres 25 apart do
  // not.
  const float rowTolerance = std::min(ra.h, rb.h) / 2;
  if (std::abs(ca.y - cb.y) > rowTolerance) return ca.y > cb.y;
  return ca.x < cb.x;
}

bool IsUnder(const GameObject& o, const GameObject* ancestor) {
  if (ancestor == nullptr) return true;
  // Only direct children count, so a control nested deeper under the group gets no number.
  return o.parent() == ancestor;
}
}  // namespace

Vec2 KeyNavigation::CentreOnScreen(const Selectable& control) const {
  return engine_.screen().CanvasToScreen(Centre(control.transform().worldRect()));
}

bool KeyNavigation::Reachable(const Selectable& control) const {
  if (!control.isActiveAndEnabled() || !control.IsInteractable()) return false;
  GameObject* hit = engine_.eventSystem().Raycast(CentreOnScreen(control));
  for (GameObject* o = hit; o != nullptr; o = o->parent()) {
    for (const auto& c : o->components()) {
      // The first enabled click handler decides, as in EventSystem::FindHandler. The two must
      // agree, or a key would tap a point where another control takes the press.
      if (c->isActiveAndEnabled() && c->HandlesClick()) return c.get() == &control;
    }
  }
  return false;
}

void KeyNavigation::CollectReachable(const GameObject* under) {
  candidates_.clear();
  engine_.world().ForEachComponent([&](Component& c) {
    auto* s = dynamic_cast<Selectable*>(&c);
    if (s != nullptr && IsUnder(s->gameObject(), under) && Reachable(*s)) candidates_.push_back(s);
  });
}

void KeyNavigation::SortReadingOrder() {
  std::stable_sort(candidates_.begin(), candidates_.end(), ReadsBefore);
}

Selectable* KeyNavigation::focus() {
  // The focus is checked when asked for, so a control that was covered or disabled loses it here
  // and does not regain it by itself.
  if (focus_ != nullptr && !Reachable(*focus_)) focus_ = nullptr;
  return focus_;
}

void KeyNavigation::Forget(const GameObject& object) {
  if (focus_ != nullptr && &focus_->gameObject() == &object) focus_ = nullptr;
}

void KeyNavigation::MoveFocus(int step) {
  CollectReachable(nullptr);
  if (candidates_.empty()) {
    focus_ = nullptr;
    return;
  }
  SortReadingOrder();
  // A lost focus comes back as null, which is never in the list, so the move then starts at the
  // first control, or at the last when stepping back.
  const auto at = std::find(candidates_.begin(), candidates_.end(), focus());
  const int n = static_cast<int>(candidates_.size());
  int index = 0;
  if (at != candidates_.end()) {
    // Adding n keeps the sum from going negative: with 4 controls, stepping back from index 0
    // gives (0 - 1 + 4) % 4 = 3.
    index = (static_cast<int>(at - candidates_.begin()) + step + n) % n;
  } else if (step < 0) {
    index = n - 1;
  }
  focus_ = candidates_[static_cast<std::size_t>(index)];
}

bool KeyNavigation::OnKeyDown(Key key, Vec2& tapAt) {
  if (const int number = DigitOf(key); number > 0) {
    bool found = false;
    engine_.world().ForEachComponent([&](Component& c) {
      auto* group = dynamic_cast<NumberedKeys*>(&c);
      if (found || group == nullptr || !group->isActiveAndEnabled()) return;
      CollectReachable(&group->gameObject());
      // A group with too few reachable controls is passed over, and a later group may still answer
      // the digit.
      if (static_cast<int>(candidates_.size()) < number) return;
      SortReadingOrder();
      tapAt = CentreOnScreen(*candidates_[static_cast<std::size_t>(number - 1)]);
      found = true;
    });
    // Digits end here even when nothing was found, so they never reach the shortcuts below.
    return found;
  }

  bool shortcut = false;
  engine_.world().ForEachComponent([&](Component& c) {
    auto* k = dynamic_cast<KeyShortcut*>(&c);
    if (shortcut || k == nullptr || !k->isActiveAndEnabled()) return;
    if (k->key != key && k->alternate != key) return;
    auto* control = k->gameObject().GetComponent<Selectable>();
    // An unreachable control does not use up the key; another shortcut with the same key can still
    // take it.
    if (control == nullptr || !Reachable(*control)) return;
    tapAt = CentreOnScreen(*control);
    shortcut = true;
  });
  if (shortcut) return true;

  auto* slider = dynamic_cast<Slider*>(focus());
  switch (key) {
    case Key::Left:
    case Key::Right:
      if (slider != nullptr) {
        const float span = slider->maxValue() - slider->minValue();
        // A slider without whole numbers moves by a tenth of its range: 0 to 2 gives steps of 0.2.
        const float step = slider->wholeNumbers() ? 1 : span / 10;
        slider->SetValue(slider->value() + (key == Key::Right ? step : -step));
        // The value is already set, so no tap is asked for and the focus stays on the slider.
        return false;
      }
      MoveFocus(key == Key::Right ? 1 : -1);
      return false;
    case Key::Down:
    case Key::Tab:
      MoveFocus(1);
      return false;
    case Key::Up:
      MoveFocus(-1);
      return false;
    case Key::Return: {
      if (Selectable* f = focus()) {
        // A focused slider swallows Return, so the main button is not pressed in its place.
        if (slider != nullptr) return false;
        tapAt = CentreOnScreen(*f);
        return true;
      }
      // The main button counts only when it is the one main button in reach.
      int mains = 0;
      engine_.world().ForEachComponent([&](Component& c) {
        auto* m = dynamic_cast<MainAction*>(&c);
        if (m == nullptr || !m->isActiveAndEnabled()) return;
        auto* control = m->gameObject().GetComponent<Selectable>();
        if (control == nullptr || !Reachable(*control)) return;
        tapAt = CentreOnScreen(*control);
        ++mains;
      });
      // With no main button or several, tapAt may have been written but means nothing; callers use
      // it only on true.
      return mains == 1;
    }
    default:
      return false;
  }
}

}  // namespace engine
