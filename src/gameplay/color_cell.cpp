#include "gameplay/color_cell.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/ui/image.h"
#include "gameplay/cell_pop.h"
#include "gameplay/color_property.h"
#include "gameplay/gameplay_manager.h"
#include "services/haptics.h"
#include "shell/access_options.h"
#include "shell/game_manager.h"

namespace tintrix {

void ColorCell::Apply(const ColorProperty& property) {
  cellId = property.colorId;
  ColorName = property.colorName;
  ImageRef->color = property.color;
}

void ColorCell::UpdateTheCellColor(bool status, const ColorProperty* property) {
  gameObject().SetActive(status);
  if (!status) {
    if (property != nullptr) Apply(*property);
    return;
  }
  if (property == nullptr) return;
  // The entry is named by its id: the palette may be reordered before the half of the flip, but
  // its entries stay as they are. An id and a pointer keep the callback inline (no allocation).
  cellAnimate->AnimateCell(CellAnimate::FlipCell, kAnimationTime, UpScale, DownScale, FlipAxis,
                           [this, colorId = property->colorId](bool) { ApplyId(colorId); });
}

void ColorCell::ApplyId(int colorId) {
  GameManager* hub = GameManager::Instance;
  if (hub != nullptr) {
    for (const ColorProperty& p : hub->gameplay->colorProperties) {
      if (p.colorId == colorId) {
        Apply(p);
        return;
      }
    }
  }
  cellId = colorId;
}

void ColorCell::SendColorOnClick() {
  GameManager* hub = GameManager::Instance;
  if (hub == nullptr) return;
  GameplayManager* gameplay = hub->gameplay;
  // The answer is the entry the player sees now, for the question on screen now.
  // Timed at the press itself, not at the end of its animation.
  const double pressTime = engine::Engine::Current()->input().pressTime();
  const int ticket = gameplay->TakeAnswer(cellId, ColorName, pressTime);
  if (ticket == 0) return;
  if (hub->canVibrate) services::Haptics::Get().Play(services::HapticPulse::Medium);
  auto judge = [ticket](bool) {
    GameManager* h = GameManager::Instance;
    if (h != nullptr) h->gameplay->JudgeAnswer(ticket);
  };
  const engine::Vec3 rest{1, 1, 1};
  cellAnimate->AnimateCell(CellAnimate::ScaleDownToOriginal, kAnimationTime, UpScale,
                           AccessOptions::PopScale(rest, DownScale), FlipAxis, judge);
}

void ColorCell::Inspect(nlohmann::ordered_json& out) const {
  out["cellId"] = cellId;
  out["ColorName"] = ColorName;
  out["color"] = engine::ToJson(ImageRef->color);
}

void ColorCell::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("SendColorOnClick", this, &ColorCell::SendColorOnClick);
}

void ColorCell::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("cellAnimate", cellAnimate);
  refs.Require("ImageRef", ImageRef);
}

}  // namespace tintrix
