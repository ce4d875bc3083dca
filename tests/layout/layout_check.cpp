/*
 * Finds labels whose visible text leaves the space meant for it and reports each case as a
 * readable fault. FindLayoutFaults passes every Text in the world to CheckLabel, which measures
 * the drawn glyphs with Ink and compares them with the label's own box, its parent panel and its
 * siblings. All comparisons are made in canvas space. The three checks are independent, so one
 * label can yield several faults.
 */
#include "layout_check.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace layout {

namespace {

using engine::GameObject;
using engine::Rect;

// What a person sees of an object: its colour's alpha times every fading group above it.
float SeenAlpha(const GameObject& o, float own) {
  float alpha = own;
  for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
    // The walk starts at the object itself, so its own group counts too: colour alpha 0.5 under a
    // group at 0.08 gives 0.04, which Drawn treats as unseen.
    if (const auto* group = p->GetComponent<engine::CanvasGroup>()) alpha *= group->alpha;
  }
  return alpha;
}

bool Drawn(const GameObject& o, const engine::Graphic& g) {
  if (!o.activeInHierarchy() || SeenAlpha(o, g.color.a) < 0.05f) return false;
  const Rect r = o.transform().worldRect();
  // Both sides must exceed one unit, so a 200 by 1 strip does not count as drawn.
  return r.w > 1 && r.h > 1;
}

Rect Union(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
  // Strict comparisons: boxes that only share an edge do not overlap.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Contains(const Rect& outer, const Rect& inner) {
  // Half a unit of tolerance on each side absorbs rounding in the scaled rectangles.
  constexpr float kE = 0.5f;
  return inner.x >= outer.x - kE && inner.y >= outer.y - kE &&
         inner.x + inner.w <= outer.x + outer.w + kE && inner.y + inner.h <= outer.y + outer.h + kE;
}

Rect Grow(const Rect& r, float by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

// The drawn characters' extent in canvas space, or nothing for a label without visible ones.
std::optional<Rect> Ink(engine::Text& text) {
  const engine::TextInfo& info = text.textInfo();
  std::optional<Rect> local;
  int shown = 0;
  for (const engine::CharacterInfo& c : info.characters) {
    if (!c.isVisible) continue;
    // A negative limit shows everything. With a limit of 3, shown is 0, 1 and 2 for the accepted
    // glyphs and the fourth visible one ends the loop.
    if (text.maxVisibleCharacters >= 0 && shown++ >= text.maxVisibleCharacters) break;
    float x0 = c.vertices[0].x, x1 = x0, y0 = c.vertices[0].y, y1 = y0;
    for (const engine::Vec2& v : c.vertices) {
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
      y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    const Rect glyph{x0, y0, x1 - x0, y1 - y0};
    local = local ? Union(*local, glyph) : glyph;
  }
  if (!local) return std::nullopt;
  // Local space (relative to the pivot) to canvas space, through the drawn rectangle.
  const engine::RectTransform& t = text.gameObject().transform();
  const Rect box = t.rect(), drawn = t.worldRect();
  // Maps by offset and scale: with box x -50 and width 100 drawn at x 200 and width 200, sx is 2
  // and a glyph at local -30 lands at 240. A side of zero gives scale 0 instead of a division by
  // zero.
  const float sx = box.w != 0 ? drawn.w / box.w : 0, sy = box.h != 0 ? drawn.h / box.h : 0;
  return Rect{drawn.x + (local->x - box.x) * sx, drawn.y + (local->y - box.y) * sy, local->w * sx,
              local->h * sy};
}

std::string Format(const Rect& r) {
  std::ostringstream out;
  out << "[" << r.x << "," << r.y << " " << r.w << "x" << r.h << "]";
  return out.str();
}

// The box of a visible sibling: a label's text, any other graphic's rectangle.
std::optional<Rect> SiblingBox(const GameObject& o) {
  if (!o.activeInHierarchy()) return std::nullopt;
  // Text is tried before Graphic because a Text is itself a Graphic, and its full rectangle would
  // report empty space as a collision.
  if (auto* text = o.GetComponent<engine::Text>()) {
    if (!Drawn(o, *text)) return std::nullopt;
    return Ink(*text);
  }
  const auto* graphic = o.GetComponent<engine::Graphic>();
  if (graphic == nullptr || !Drawn(o, *graphic)) return std::nullopt;
  return o.transform().worldRect();
}

void CheckLabel(engine::Text& text, const CheckOptions& options, std::vector<Fault>& faults) {
  const GameObject& o = text.gameObject();
  if (!Drawn(o, text)) return;
  const std::optional<Rect> ink = Ink(text);
  if (!ink) return;
  const Rect box = o.transform().worldRect();
  const float scaleY = o.transform().rect().h != 0 ? box.h / o.transform().rect().h : 1;
  // The font size is in local units, so it is scaled like the box: size 40 at scale 1 with a share
  // of 0.25 allows 10 units above and below.
  const float slack = options.verticalSlack * text.fontSize() * scaleY;
  constexpr float kE = 0.5f;
  if (ink->x < box.x - kE || ink->x + ink->w > box.x + box.w + kE || ink->y < box.y - slack ||
      ink->y + ink->h > box.y + box.h + slack) {
    faults.push_back({o.Path(), "text \"" + text.parsedText() + "\" " + Format(*ink) +
                                    " runs out of its box " + Format(box)});
  }
  if (o.parent() == nullptr) return;
  // A label on a drawn panel (a row, a button, a card) stays on it.
  const GameObject& parent = *o.parent();
  const auto* panel = parent.GetComponent<engine::Graphic>();
  // Only the direct parent counts as a panel; a plain container or a faded one sets no limit.
  if (panel != nullptr && Drawn(parent, *panel)) {
    const Rect on = parent.transform().worldRect();
    if (ink->x < on.x - kE || ink->x + ink->w > on.x + on.w + kE || ink->y < on.y - slack ||
        ink->y + ink->h > on.y + on.h + slack) {
      faults.push_back({o.Path(), "text \"" + text.parsedText() + "\" " + Format(*ink) +
                                      " runs off " + parent.name() + " " + Format(on)});
    }
  }
  for (const GameObject* sibling : o.parent()->children()) {
    if (sibling == &o) continue;
    const std::optional<Rect> other = SiblingBox(*sibling);
    if (!other || Contains(*other, *ink)) continue;  // a background (or overlay) of the whole text
    // With a gap of 2, ink ending at 100 meets a sibling that starts at 101 but not one that
    // starts at 102.
    if (Overlap(Grow(*ink, options.gap), *other)) {
      faults.push_back({o.Path(), "text \"" + text.parsedText() + "\" " + Format(*ink) + " meets " +
                                      sibling->name() + " " + Format(*other)});
    }
  }
}

}  // namespace

std::vector<Fault> FindLayoutFaults(const engine::World& world, const CheckOptions& options) {
  std::vector<Fault> faults;
  world.ForEachComponent([&](engine::Component& c) {
    if (auto* text = dynamic_cast<engine::Text*>(&c)) CheckLabel(*text, options, faults);
  });
  return faults;
}

std::string Describe(const std::vector<Fault>& faults) {
  std::string out;
  for (const Fault& f : faults)
    out += "  " + f.label + ": " + f.what + "\n";
  return out;
}

}  // namespace layout
