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

// A canvas over the menu: a dimmed backdrop and a box in the middle that pops in when shown.
engine::GameObject& PopUpCanvas(engine::World& w, const std::string& name, const std::string& title,
                                engine::Vec2 boxSize, engine::GameObject** box,
                                tintrix::PanelPopUp** pop);
// A dimmed, raycast-blocking layer with its own popping box, inside a parent.
engine::GameObject& PopUpLayer(engine::World& w, engine::GameObject* parent,
                               const std::string& name, engine::Vec2 boxSize,
                               engine::GameObject** box, tintrix::PanelPopUp** pop);

}  // namespace scenes
