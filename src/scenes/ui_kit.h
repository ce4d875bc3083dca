#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ui/text.h"

namespace engine {
class Button;
class InputField;
class RawImage;
class GameObject;
class Image;
class Slider;
class Toggle;
class World;
struct Sprite;
}  // namespace engine

// Small builders that keep scene code reading like a layout. Positions are anchored positions in
// reference-canvas units; unless said otherwise an element is anchored at its parent's centre.
namespace scenes::ui {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

// A bare rectangle.
GameObject& Node(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size);
// A rectangle spanning the parent, inset by margins.
GameObject& Fill(World& w, GameObject* parent, const std::string& name, float margin = 0);
// A root canvas filling the screen, drawn in `sortingOrder`.
GameObject& CanvasRoot(World& w, const std::string& name, int sortingOrder, bool active);

engine::Image& Panel(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                     Color color, float radius = 0);
engine::Image& Picture(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                       const std::string& spriteName, Color tint = Color::White());
engine::Text& Label(World& w, GameObject* parent, const std::string& name, const std::string& text,
                    Vec2 pos, Vec2 size, float fontSize, Color color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool bold = false);

struct ButtonStyle {
  Color face;
  Color text;
  float radius;
  float fontSize;
};
ButtonStyle PrimaryButton();
ButtonStyle SecondaryButton();

// A rounded button with a caption and the click sound; `onClick` is bound in the scene.
engine::Button& TextButton(World& w, GameObject* parent, const std::string& name,
                           const std::string& caption, Vec2 pos, Vec2 size,
                           const ButtonStyle& style, std::function<void()> onClick);
// A round button showing a sprite.
engine::Button& IconButton(World& w, GameObject* parent, const std::string& name,
                           const std::string& spriteName, Vec2 pos, float diameter, Color face,
                           std::function<void()> onClick);

// A horizontal slider with a track, a fill and a round handle.
engine::Slider& MakeSlider(World& w, GameObject* parent, const std::string& name, Vec2 pos,
                           Vec2 size, float min, float max, bool wholeNumbers, float value,
                           Color fill);

// Keeps an element's vertical place and height but spans its parent's width less `margin` on
// each side: for texts that must fit the narrower screens.
void SpanWidth(GameObject& o, float margin);

// Re-anchors a centre-anchored element to its parent's top (or bottom) edge, keeping its place on
// the reference canvas: it follows that edge when the parent grows.
void KeepToEdge(GameObject& o, bool top);

// Makes a volume slider and its icon show the volume in force each time they are shown.
void ShowsVolume(engine::Slider& slider, bool music, engine::Image* icon,
                 const std::vector<const engine::Sprite*>& icons);

// An on/off switch: a rounded track, a round knob, and the toggle that flips it.
struct SwitchParts {
  engine::Toggle* toggle;
  engine::Image* track;
  engine::Image* knob;
};
SwitchParts Switch(World& w, GameObject* parent, const std::string& name, Vec2 pos, bool on);

// A round picture (avatars).
engine::RawImage& Avatar(World& w, GameObject* parent, const std::string& name, Vec2 pos,
                         float size);

// A rounded text entry with a placeholder.
engine::InputField& TextField(World& w, GameObject* parent, const std::string& name, Vec2 pos,
                              Vec2 size, const std::string& placeholder, int characterLimit);

// The sprite of that name from the game's art, or null.
const engine::Sprite* Sprite(const std::string& name);

}  // namespace scenes::ui
