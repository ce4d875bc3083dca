#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ui/text.h"
#include "scenes/style.h"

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

// A filled, optionally rounded rectangle; most are the panel colour.
struct PanelSpec {
  Vec2 pos{};
  Vec2 size{};
  Color color = style::kPanel;
  float radius = 0;
};
engine::Image& Panel(World& w, GameObject* parent, const std::string& name, const PanelSpec& spec);
engine::Image& Picture(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                       const std::string& spriteName, Color tint = Color::White());

// A text's words, place and look; most labels are body text in the text colour, centred.
struct LabelSpec {
  std::string text{};
  Vec2 pos{};
  Vec2 size{};
  float fontSize = style::kFontBody;
  Color color = style::kText;
  engine::TextAnchor align = engine::TextAnchor::MiddleCenter;
  bool bold = false;
};
engine::Text& Label(World& w, GameObject* parent, const std::string& name, const LabelSpec& spec);

struct ButtonStyle {
  Color face;
  Color text;
  float radius;
  float fontSize;
  bool mainAction = false;  // Return presses it when it is the only one a tap could reach
};
ButtonStyle PrimaryButton();
ButtonStyle SecondaryButton();

// A caption on a button face; most buttons are the secondary kind.
struct ButtonSpec {
  std::string caption{};
  Vec2 pos{};
  Vec2 size{};
  ButtonStyle style = SecondaryButton();
};
// A rounded button with a caption and the click sound; `onClick` is bound in the scene.
engine::Button& TextButton(World& w, GameObject* parent, const std::string& name,
                           const ButtonSpec& spec, std::function<void()> onClick);

struct IconSpec {
  std::string sprite{};
  Vec2 pos{};
  float diameter = 0;
  Color face = style::kPanelRaised;
};
// A round button showing a sprite.
engine::Button& IconButton(World& w, GameObject* parent, const std::string& name,
                           const IconSpec& spec, std::function<void()> onClick);

// A horizontal slider with a track, a fill and a round handle; most run from 0 to 1.
struct SliderSpec {
  Vec2 pos{};
  Vec2 size{};
  float min = 0;
  float max = 1;
  bool wholeNumbers = false;
  float value = 0;
  Color fill = style::kAccent;
};
engine::Slider& MakeSlider(World& w, GameObject* parent, const std::string& name,
                           const SliderSpec& spec);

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
// The same switch with the toolkit's own, darker press tint (the pause menu's).
SwitchParts SwitchFace(World& w, GameObject* parent, const std::string& name, Vec2 pos, bool on);

// A round picture (avatars).
engine::RawImage& Avatar(World& w, GameObject* parent, const std::string& name, Vec2 pos,
                         float size);

// A rounded text entry with a placeholder.
engine::InputField& TextField(World& w, GameObject* parent, const std::string& name, Vec2 pos,
                              Vec2 size, const std::string& placeholder, int characterLimit);

// The sprite of that name from the game's art, or null.
const engine::Sprite* Sprite(const std::string& name);

}  // namespace scenes::ui
