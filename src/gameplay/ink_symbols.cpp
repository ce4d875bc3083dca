/*
 * Shows a symbol for each colour on the cells and beside the question word while the access option
 * is on. Update reads the option, the cells and the current ink afresh each frame, so new
 * questions and reshuffles need no notification.
 */
#include "gameplay/ink_symbols.h"

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/game_object.h"
#include "engine/required_references.h"
#include "engine/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/color_cell.h"
#include "gameplay/gameplay_manager.h"
#include "shell/access_options.h"

namespace tintrix {

// Ids count from 1: id 1 gives symbols[0]. Id 0, the manager's value before the first question,
// gives null and so no symbol.
const engine::Sprite* InkSymbols::SymbolOf(int colorId) const {
  if (colorId < 1 || colorId > static_cast<int>(symbols.size())) return nullptr;
  return symbols[static_cast<std::size_t>(colorId - 1)];
}

void InkSymbols::Update(float) {
  // Only a changed pool size triggers a new search; cells swapped within a pool of equal size
  // would keep the old images.
  on_ = AccessOptions::Symbols();
  // The pool is made once; each cell's symbol image is found once.
  if (cellSymbols_.size() != gameplay->allCells.size()) {
    cellSymbols_.clear();
    for (ColorCell* cell : gameplay->allCells) {
      engine::GameObject* o = cell->gameObject().Find("Symbol");
      // A missing image is kept as null so that both lists share their indexes.
      cellSymbols_.push_back(o != nullptr ? o->GetComponent<engine::Image>() : nullptr);
    }
  }
  for (std::size_t i = 0; i < cellSymbols_.size(); ++i) {
    engine::Image* symbol = cellSymbols_[i];
    if (symbol == nullptr) continue;
    const engine::Sprite* sprite = SymbolOf(gameplay->allCells[i]->cellId);
    const bool shown = on_ && sprite != nullptr;
    if (symbol->gameObject().activeSelf() != shown) symbol->gameObject().SetActive(shown);
    // Assigned each frame, because a reshuffle gives the cell another id.
    if (shown) symbol->sprite = sprite;
  }
  const engine::Sprite* ink = SymbolOf(gameplay->ColorId);
  const bool shown = on_ && ink != nullptr && !word->text().empty();
  if (wordSymbol->gameObject().activeSelf() != shown) wordSymbol->gameObject().SetActive(shown);
  if (!shown) return;
  wordSymbol->sprite = ink;
  wordSymbol->color = word->color;
  const float half = word->preferredSize().x / 2;
  const float size = wordSymbol->transform().sizeDelta.x;
  // Puts the symbol left of a centred word. A width of 100, a gap of 10 and a symbol of 20 give
  // -(50 + 10 + 10) = -70.
  wordSymbol->transform().anchoredPosition = {-(half + gap + size / 2), 0};
}

void InkSymbols::Inspect(nlohmann::ordered_json& out) const {
  out["on"] = on_;
  out["wordSymbol"] = wordSymbol->gameObject().activeSelf() && wordSymbol->sprite != nullptr
                          ? wordSymbol->sprite->name
                          : "";
  auto cells = nlohmann::ordered_json::array();
  for (engine::Image* s : cellSymbols_)
    cells.push_back(s != nullptr && s->gameObject().activeInHierarchy() && s->sprite != nullptr
                        ? s->sprite->name
                        : "");
  out["cells"] = cells;
}

void InkSymbols::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("gameplay", gameplay);
  refs.Require("word", word);
  refs.Require("wordSymbol", wordSymbol);
}

}  // namespace tintrix
