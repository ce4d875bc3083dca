#pragma once

#include <string>

#include "engine/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace tintrix {
class PanelPopUp;
}

// Pieces the canvases over the menu share.
namespace scenes {

inline constexpr int kOverMenuSorting = 20;
inline constexpr int kBoxOverBoxSorting = 25;

// The pieces of a pop-up: what is shown and hidden, the box in the middle, and what pops the box.
struct PopUp {
  engine::GameObject& root;
  engine::GameObject& box;
  tintrix::PanelPopUp& pop;
};

// A canvas over the menu: a dimmed backdrop and a titled box in the middle that pops in when shown.
PopUp PopUpCanvas(engine::World& w, const std::string& name, const std::string& title,
                  engine::Vec2 boxSize);
// A dimmed, raycast-blocking layer with its own popping box, inside a parent.
PopUp PopUpLayer(engine::World& w, engine::GameObject* parent, const std::string& name,
                 engine::Vec2 boxSize);

}  // namespace scenes
