#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class World;
}

namespace layout {

// One fault of a laid-out screen, described for a person: which label and what is wrong.
struct Fault {
  std::string label;  // path of the label's object
  std::string what;
};

struct CheckOptions {
  // Space a label's text keeps from a sibling's box, in canvas units.
  float gap = 2;
  // Ink may pass its box vertically by this share of the font size: glyph boxes are a line
  // high, taller than the letters.
  float verticalSlack = 0.25f;
};

// Every visible label of the world's active objects whose text runs out of its own box or off
// the drawn panel it sits on (its parent), or whose
// text a visible sibling's box overlaps (a sibling that covers the whole text is its background).
std::vector<Fault> FindLayoutFaults(const engine::World& world, const CheckOptions& options = {});

std::string Describe(const std::vector<Fault>& faults);

}  // namespace layout
