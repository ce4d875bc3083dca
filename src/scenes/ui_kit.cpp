#include "scenes/ui_kit.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "scenes/style.h"
#include "shell/audio_manager.h"
#include "shell/sound_controls.h"

namespace scenes::ui {

using engine::Image;
using engine::Text;

GameObject& Node(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  GameObject& o = w.CreateObject(name, parent);
  o.transform().SetFixed(pos, size);
  return o;
}

GameObject& Fill(World& w, GameObject* parent, const std::string& name, float margin) {
  GameObject& o = w.CreateObject(name, parent);
  o.transform().Stretch(margin, margin, margin, margin);
  return o;
}

GameObject& CanvasRoot(World& w, const std::string& name, int sortingOrder, bool active) {
  GameObject& o = w.CreateObject(name);
  o.transform().Stretch();
  o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
  o.SetActive(active);
  return o;
}

engine::Image& Panel(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                     Color color, float radius) {
  engine::Image& image = Node(w, parent, name, pos, size).AddComponent<engine::Image>();
  image.color = color;
  image.cornerRadius = radius;
  return image;
}

const engine::Sprite* Sprite(const std::string& name) {
  return engine::Engine::Current()->assets().sprite(name);
}

engine::Image& Picture(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                       const std::string& spriteName, Color tint) {
  engine::Image& image = Node(w, parent, name, pos, size).AddComponent<engine::Image>();
  image.sprite = Sprite(spriteName);
  image.color = tint;
  image.preserveAspect = true;
  image.raycastTarget = false;
  return image;
}

engine::Text& Label(World& w, GameObject* parent, const std::string& name, const std::string& text,
                    Vec2 pos, Vec2 size, float fontSize, Color color, engine::TextAnchor align,
                    bool bold) {
  engine::Text& label = Node(w, parent, name, pos, size).AddComponent<engine::Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.color = color;
  label.alignment = align;
  label.bold = bold;
  label.raycastTarget = false;
  return label;
}

ButtonStyle PrimaryButton() {
  return {style::kAccent, style::kBackground, style::kRadius, style::kFontButton};
}

ButtonStyle SecondaryButton() {
  return {style::kPanelRaised, style::kText, style::kRadius, style::kFontButton};
}

namespace {
engine::Button& Clickable(GameObject& o, engine::Image& face, std::function<void()> onClick) {
  engine::Button& button = o.AddComponent<engine::Button>();
  button.targetGraphic = &face;
  if (onClick) button.onClick.AddPersistentListener(std::move(onClick));
  o.AddComponent<tintrix::OnButtonSFX>();
  return button;
}
}  // namespace

engine::Button& TextButton(World& w, GameObject* parent, const std::string& name,
                           const std::string& caption, Vec2 pos, Vec2 size, const ButtonStyle& s,
                           std::function<void()> onClick) {
  engine::Image& face = Panel(w, parent, name, pos, size, s.face, s.radius);
  GameObject& o = face.gameObject();
  Label(w, &o, "Label", caption, {0, 0}, size, s.fontSize, s.text, engine::TextAnchor::MiddleCenter,
        true);
  return Clickable(o, face, std::move(onClick));
}

engine::Button& IconButton(World& w, GameObject* parent, const std::string& name,
                           const std::string& spriteName, Vec2 pos, float diameter, Color face,
                           std::function<void()> onClick) {
  engine::Image& disc = Panel(w, parent, name, pos, {diameter, diameter}, face, diameter / 2);
  GameObject& o = disc.gameObject();
  Picture(w, &o, "Icon", {0, 0}, {diameter * 0.56f, diameter * 0.56f}, spriteName, style::kText);
  return Clickable(o, disc, std::move(onClick));
}

void SpanWidth(GameObject& o, float margin) {
  engine::RectTransform& t = o.transform();
  t.anchorMin.x = 0;
  t.anchorMax.x = 1;
  t.anchoredPosition.x = 0;
  t.sizeDelta.x = -2 * margin;
}

void KeepToEdge(GameObject& o, bool top) {
  engine::RectTransform& t = o.transform();
  const float half = o.parent() != nullptr ? o.parent()->transform().size().y / 2 : 0;
  t.anchorMin.y = t.anchorMax.y = top ? 1.0f : 0.0f;
  t.anchoredPosition.y += top ? -half : half;
}

void ShowsVolume(engine::Slider& slider, bool music, engine::Image* icon,
                 const std::vector<const engine::Sprite*>& icons) {
  auto& display = slider.gameObject().AddComponent<tintrix::VolumeDisplay>();
  display.music = music;
  display.slider = &slider;
  display.icon = icon;
  display.icons = icons;
}

engine::Slider& MakeSlider(World& w, GameObject* parent, const std::string& name, Vec2 pos,
                           Vec2 size, float min, float max, bool wholeNumbers, float value,
                           Color fill) {
  engine::Image& track = Panel(w, parent, name, pos, size, style::kTrack, size.y / 2);
  GameObject& o = track.gameObject();
  GameObject& fillArea = Fill(w, &o, "Fill");
  fillArea.transform().anchorMax = {0, 1};
  auto& fillImage = fillArea.AddComponent<engine::Image>();
  fillImage.color = fill;
  fillImage.cornerRadius = size.y / 2;
  fillImage.raycastTarget = false;
  GameObject& handle = w.CreateObject("Handle", &o);
  handle.transform().anchorMin = handle.transform().anchorMax = {0, 0.5f};
  handle.transform().sizeDelta = {size.y * 1.8f, size.y * 1.8f};
  auto& knob = handle.AddComponent<engine::Image>();
  knob.color = style::kText;
  knob.cornerRadius = size.y * 0.9f;
  engine::Slider& slider = o.AddComponent<engine::Slider>();
  slider.targetGraphic = &knob;
  slider.fillRect = &fillArea;
  slider.handleRect = &handle;
  slider.SetRange(min, max, wholeNumbers);
  slider.SetValueWithoutNotify(value);
  return slider;
}

SwitchParts Switch(World& w, GameObject* parent, const std::string& name, Vec2 pos, bool on) {
  Image& track = Panel(w, parent, name, pos, {200, 92}, style::kSuccess, 46);
  Image& knob = Panel(w, &track.gameObject(), "Knob", {on ? 50.0f : -50.0f, -4}, {76, 76},
                      Color::White(), 38);
  knob.raycastTarget = false;
  engine::Toggle& toggle = track.gameObject().AddComponent<engine::Toggle>();
  toggle.targetGraphic = &track;
  toggle.pressedColor = Color{0.85f, 0.85f, 0.85f, 1};
  toggle.SetIsOnWithoutNotify(on);
  return {&toggle, &track, &knob};
}

engine::RawImage& Avatar(World& w, GameObject* parent, const std::string& name, Vec2 pos,
                         float size) {
  engine::RawImage& image =
      Node(w, parent, name, pos, {size, size}).AddComponent<engine::RawImage>();
  image.cornerRadius = size / 2;
  image.raycastTarget = false;
  return image;
}

engine::InputField& TextField(World& w, GameObject* parent, const std::string& name, Vec2 pos,
                              Vec2 size, const std::string& placeholder, int characterLimit) {
  Image& back = Panel(w, parent, name, pos, size, style::kBackground, style::kRadius);
  back.outlineColor = style::kTrack;
  back.outlineWidth = 4;
  GameObject& o = back.gameObject();
  Text& hint = Label(w, &o, "Placeholder", placeholder, {0, 0}, {size.x - 60, size.y},
                     style::kFontBody, style::kTextMuted, engine::TextAnchor::MiddleLeft);
  Text& text = Label(w, &o, "Text", "", {0, 0}, {size.x - 60, size.y}, style::kFontBody,
                     style::kText, engine::TextAnchor::MiddleLeft);
  text.wordWrap = false;
  engine::InputField& field = o.AddComponent<engine::InputField>();
  field.targetGraphic = &back;
  field.textComponent = &text;
  field.placeholder = &hint.gameObject();
  field.characterLimit = characterLimit;
  return field;
}

}  // namespace scenes::ui
