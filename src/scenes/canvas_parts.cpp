#include "scenes/canvas_parts.h"

#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/world.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "shell/panel_popup.h"

namespace scenes {

using namespace engine;

GameObject& PopUpLayer(World& w, GameObject* parent, const std::string& name, Vec2 boxSize,
                       GameObject** box, tintrix::PanelPopUp** pop) {
  GameObject& layer = w.CreateObject(name, parent);
  layer.transform().Stretch();
  layer.AddComponent<Image>().color = style::kOverlay;
  Image& b = ui::Panel(w, &layer, "Box", {0, 0}, boxSize, style::kPanel, style::kRadiusLarge);
  tintrix::PanelPopUp& p = b.gameObject().AddComponent<tintrix::PanelPopUp>();
  p.OriginalScale = {0.6f, 0.6f, 1};
  if (box != nullptr) *box = &b.gameObject();
  if (pop != nullptr) *pop = &p;
  return layer;
}

GameObject& PopUpCanvas(World& w, const std::string& name, const std::string& title, Vec2 boxSize,
                        GameObject** box, tintrix::PanelPopUp** pop) {
  GameObject& canvas = ui::CanvasRoot(w, name, kOverMenuSorting, false);
  GameObject* b = nullptr;
  PopUpLayer(w, &canvas, "Layer", boxSize, &b, pop);
  ui::Label(w, b, "Title", title, {0, boxSize.y / 2 - 100}, {boxSize.x - 100, 120},
            style::kFontHeading, style::kText, TextAnchor::MiddleCenter, true);
  if (box != nullptr) *box = b;
  return canvas;
}

}  // namespace scenes
