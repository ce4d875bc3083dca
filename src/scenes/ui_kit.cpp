/*
 * Builds the interface pieces that scenes are laid out from. Each builder creates its objects in
 * the given world, sets their place and look, and returns the component or object a caller is
 * likely to adjust further. The larger pieces stack on the smaller: Node places an object, Panel,
 * Picture and Label put a graphic on it, and buttons, switches and text fields are assembled from
 * those. Parts of one control refer to each other by plain pointers, so they have to stay alive
 * together.
 */
#include "scenes/ui_kit.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/slider.h"
#include "scenes/style.h"
#include "shell/audio_manager.h"
#include "shell/sound_controls.h"

namespace scenes::ui {

using engine::Image;
using engine::Text;

namespace {
constexpr float kIconShare = 0.56f;     // of an icon button's disc the icon fills
constexpr float kHandleToTrack = 1.8f;  // a slider handle's diameter over its track's height
constexpr Vec2 kSwitchTrack{200, 92};
constexpr float kSwitchKnob = 76;
// The knob's edge reaches 50 + 38 = 88 of the track's half width of 100, leaving 12 at the end.
constexpr float kSwitchKnobTravel = 50;  // from the track's centre, right when on
constexpr float kSwitchKnobDrop = -4;
constexpr Color kSwitchPressed{0.85f, 0.85f, 0.85f, 1};
constexpr float kFieldOutline = 4;
constexpr float kFieldInset = 30;  // of a text field's text from each end
}  // namespace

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

// Created without a parent, which makes it a root.
GameObject& CanvasRoot(World& w, const std::string& name, int sortingOrder, bool active) {
  GameObject& o = w.CreateObject(name);
  o.transform().Stretch();
  o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
  o.SetActive(active);
  return o;
}

engine::Image& Panel(World& w, GameObject* parent, const std::string& name, const PanelSpec& spec) {
  engine::Image& image = Node(w, parent, name, spec.pos, spec.size).AddComponent<engine::Image>();
  image.color = spec.color;
  image.cornerRadius = spec.radius;
  return image;
}

// Needs a current engine, as the art is looked up through it.
const engine::Sprite* Sprite(const std::string& name) {
  return engine::Engine::Current()->assets().sprite(name);
}

engine::Image& Picture(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                       const std::string& spriteName, Color tint) {
  engine::Image& image = Node(w, parent, name, pos, size).AddComponent<engine::Image>();
  image.sprite = Sprite(spriteName);
  image.color = tint;
  image.preserveAspect = true;
  // Lets a tap on an icon reach the button disc behind it.
  image.raycastTarget = false;
  return image;
}

engine::Text& Label(World& w, GameObject* parent, const std::string& name, const LabelSpec& spec) {
  engine::Text& label = Node(w, parent, name, spec.pos, spec.size).AddComponent<engine::Text>();
  label.SetText(spec.text);
  label.SetFontSize(spec.fontSize);
  label.color = spec.color;
  label.alignment = spec.align;
  label.bold = spec.bold;
  // Captions sit over button faces, so a label must not take the tap meant for the face.
  label.raycastTarget = false;
  return label;
}

ButtonStyle PrimaryButton() {
  return {style::kAccent, style::kBackground, style::kRadius, style::kFontButton, true};
}

ButtonStyle SecondaryButton() {
  return {style::kPanelRaised, style::kText, style::kRadius, style::kFontButton};
}

namespace {
// The last step shared by text and icon buttons. The face becomes the button's target graphic, and
// the click sound is added whether or not there is a handler. An empty `onClick` is allowed and
// adds no listener, for callers that attach their own behaviour later.
engine::Button& Clickable(GameObject& o, engine::Image& face, std::function<void()> onClick) {
  engine::Button& button = o.AddComponent<engine::Button>();
  button.targetGraphic = &face;
  if (onClick) button.onClick.AddPersistentListener(std::move(onClick));
  o.AddComponent<tintrix::OnButtonSFX>();
  return button;
}
}  // namespace

engine::Button& TextButton(World& w, GameObject* parent, const std::string& name,
                           const ButtonSpec& spec, std::function<void()> onClick) {
  const ButtonStyle& s = spec.style;
  engine::Image& face = Panel(
      w, parent, name, {.pos = spec.pos, .size = spec.size, .color = s.face, .radius = s.radius});
  GameObject& o = face.gameObject();
  // The tutorial's buttons find this child by the name "Label", so renaming it breaks them. It has
  // the face's full size, which centres the caption.
  Label(w, &o, "Label",
        {.text = spec.caption,
         .size = spec.size,
         .fontSize = s.fontSize,
         .color = s.text,
         .bold = true});
  if (s.mainAction) o.AddComponent<engine::MainAction>();
  return Clickable(o, face, std::move(onClick));
}

engine::Button& IconButton(World& w, GameObject* parent, const std::string& name,
                           const IconSpec& spec, std::function<void()> onClick) {
  const float d = spec.diameter;
  engine::Image& disc = Panel(
      w, parent, name, {.pos = spec.pos, .size = {d, d}, .color = spec.face, .radius = d / 2});
  GameObject& o = disc.gameObject();
  // A disc of 100 gets an icon box of 56, centred.
  Picture(w, &o, "Icon", {0, 0}, Vec2{d, d} * kIconShare, spec.sprite, style::kText);
  return Clickable(o, disc, std::move(onClick));
}

void SpanWidth(GameObject& o, float margin) {
  engine::RectTransform& t = o.transform();
  t.anchorMin.x = 0;
  t.anchorMax.x = 1;
  t.anchoredPosition.x = 0;
  // With the anchors on both side edges, sizeDelta is the difference from the parent's width: a
  // margin of 70 gives -140, so a parent 1080 wide leaves 940.
  t.sizeDelta.x = -2 * margin;
}

// Moves the vertical anchor by half the parent's height and takes the same amount off the offset,
// so nothing shifts yet. In a parent 1920 high, y = 800 kept to the top becomes 800 - 960 = -160
// from that edge. The parent must have its reference size by now, and a second call would shift
// the element, because the offset is adjusted again. Without a parent the offset stays as it was.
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

// The track's object carries the slider, with the fill and the handle as its children. Both start
// at the left edge, and the slider is given them as the rects to drive.
engine::Slider& MakeSlider(World& w, GameObject* parent, const std::string& name,
                           const SliderSpec& spec) {
  const Vec2 size = spec.size;
  engine::Image& track =
      Panel(w, parent, name,
            {.pos = spec.pos, .size = size, .color = style::kTrack, .radius = size.y / 2});
  GameObject& o = track.gameObject();
  GameObject& fillArea = Fill(w, &o, "Fill");
  // Pulls the stretched fill's right anchor back to the left edge, so it starts with no width but
  // keeps the full height.
  fillArea.transform().anchorMax = {0, 1};
  auto& fillImage = fillArea.AddComponent<engine::Image>();
  fillImage.color = spec.fill;
  fillImage.cornerRadius = size.y / 2;
  fillImage.raycastTarget = false;
  GameObject& handle = w.CreateObject("Handle", &o);
  handle.transform().anchorMin = handle.transform().anchorMax = {0, 0.5f};
  // A track 20 high gets a handle 36 across, and the knob's radius of 18 makes it round.
  handle.transform().sizeDelta = Vec2{size.y, size.y} * kHandleToTrack;
  auto& knob = handle.AddComponent<engine::Image>();
  knob.color = style::kText;
  knob.cornerRadius = size.y * kHandleToTrack / 2;
  engine::Slider& slider = o.AddComponent<engine::Slider>();
  slider.targetGraphic = &knob;
  slider.fillRect = &fillArea;
  slider.handleRect = &handle;
  // The range goes in before the value, so that the value is set against the spec's limits and not
  // the defaults.
  slider.SetRange(spec.min, spec.max, spec.wholeNumbers);
  slider.SetValueWithoutNotify(spec.value);
  return slider;
}

// The track is the success colour whatever `on` is, and only the knob's side shows the state.
// Nothing here moves the knob on a later flip, so the parts are returned for the caller to update.
SwitchParts SwitchFace(World& w, GameObject* parent, const std::string& name, Vec2 pos, bool on) {
  Image& track = Panel(
      w, parent, name,
      {.pos = pos, .size = kSwitchTrack, .color = style::kSuccess, .radius = kSwitchTrack.y / 2});
  const Vec2 knobPos{on ? kSwitchKnobTravel : -kSwitchKnobTravel, kSwitchKnobDrop};
  Image& knob = Panel(w, &track.gameObject(), "Knob",
                      {.pos = knobPos,
                       .size = {kSwitchKnob, kSwitchKnob},
                       .color = Color::White(),
                       .radius = kSwitchKnob / 2});
  knob.raycastTarget = false;
  engine::Toggle& toggle = track.gameObject().AddComponent<engine::Toggle>();
  toggle.targetGraphic = &track;
  toggle.SetIsOnWithoutNotify(on);
  return {&toggle, &track, &knob};
}

SwitchParts Switch(World& w, GameObject* parent, const std::string& name, Vec2 pos, bool on) {
  SwitchParts parts = SwitchFace(w, parent, name, pos, on);
  parts.toggle->pressedColor = kSwitchPressed;
  return parts;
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
  Image& back =
      Panel(w, parent, name,
            {.pos = pos, .size = size, .color = style::kBackground, .radius = style::kRadius});
  back.outlineColor = style::kTrack;
  back.outlineWidth = kFieldOutline;
  GameObject& o = back.gameObject();
  // Both labels share this box, so typed text starts where the placeholder did. A field 400 wide
  // leaves 340 for text.
  const Vec2 textBox{size.x - 2 * kFieldInset, size.y};
  Text& hint = Label(w, &o, "Placeholder",
                     {.text = placeholder,
                      .size = textBox,
                      .color = style::kTextMuted,
                      .align = engine::TextAnchor::MiddleLeft});
  Text& text = Label(w, &o, "Text", {.size = textBox, .align = engine::TextAnchor::MiddleLeft});
  // Keeps the entry on one line.
  text.wordWrap = false;
  engine::InputField& field = o.AddComponent<engine::InputField>();
  field.targetGraphic = &back;
  field.textComponent = &text;
  // The field takes the placeholder as an object, but the typed text as a component.
  field.placeholder = &hint.gameObject();
  field.characterLimit = characterLimit;
  return field;
}

}  // namespace scenes::ui
