/*
 * Builds the dimmed layer and popping box that pop-ups are made of, either inside an existing
 * parent or on a canvas of their own with a title. The canvas version builds on the layer version
 * and adds the label to its box.
 */
#include "scenes/canvas_parts.h"

#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/world.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "shell/panel_popup.h"

namespace scenes {

using namespace engine;

namespace {
constexpr float kTitleBelowTop = 100;  // the title's centre under the box's top edge
constexpr float kTitleHeight = 120;
constexpr float kTitleInset = 50;  // on each side
}  // namespace

PopUp PopUpLayer(World& w, GameObject* parent, const std::string& name, Vec2 boxSize) {
  GameObject& layer = w.CreateObject(name, parent);
  layer.transform().Stretch();
  layer.AddComponent<Image>().color = style::kOverlay;
  Image& box = ui::Panel(w, &layer, "Box", {.size = boxSize, .radius = style::kRadiusLarge});
  tintrix::PanelPopUp& pop = box.gameObject().AddComponent<tintrix::PanelPopUp>();
  pop.OriginalScale = {0.6f, 0.6f, 1};
  return {layer, box.gameObject(), pop};
}

PopUp PopUpCanvas(World& w, const std::string& name, const std::string& title, Vec2 boxSize) {
  GameObject& canvas = ui::CanvasRoot(w, name, kOverMenuSorting, false);
  const PopUp layer = PopUpLayer(w, &canvas, "Layer", boxSize);
  // For a box 900 by 1000 the title is 800 wide and centred 400 above the middle.
  ui::Label(w, &layer.box, "Title",
            {.text = title,
             .pos = {0, boxSize.y / 2 - kTitleBelowTop},
             .size = {boxSize.x - 2 * kTitleInset, kTitleHeight},
             .fontSize = style::kFontHeading,
             .bold = true});
  // The canvas takes the layer's place as root, so hiding the root hides the whole canvas.
  return {canvas, layer.box, layer.pop};
}

}  // namespace scenes
