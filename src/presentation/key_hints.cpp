/*
 * Keeps a list of the child cells' badges, rebuilt when its size differs from the child count, and
 * numbers the active cells on every update. Inspect reads the same list.
 */
#include "presentation/key_hints.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"

namespace tintrix {

namespace {
constexpr const char* kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
}

void KeyHints::Update(float) {
  // The cells come from a template once the grid is built; their badges are found once.
  if (hints.size() != gameObject().children().size()) {
    hints.clear();
    for (engine::GameObject* cell : gameObject().children()) {
      engine::GameObject* badge = cell->Find("KeyHint");
      engine::GameObject* label = badge != nullptr ? badge->Find("Label") : nullptr;
      if (label == nullptr || label->GetComponent<engine::Text>() == nullptr) continue;
      hints.push_back({cell, badge, label->GetComponent<engine::Text>()});
    }
  }
  shown_ = engine::Engine::Current()->input().keyboardInUse();
  int number = 0;
  for (const Hint& h : hints) {
    // The number advances only on active cells: with the second of three inactive, the others wear
    // 1 and 2. The limit of 8 keeps the index inside kDigits, so a ninth active cell has its badge
    // hidden.
    const bool numbered = shown_ && h.cell->activeSelf() && number < 8;
    if (numbered) h.label->SetRawText(kDigits[number++]);
    if (h.badge->activeSelf() != numbered) h.badge->SetActive(numbered);
  }
}

void KeyHints::Inspect(nlohmann::ordered_json& out) const {
  out["shown"] = shown_;
  auto numbers = nlohmann::ordered_json::array();
  for (const Hint& h : hints)
    numbers.push_back(h.badge->activeSelf() ? h.label->text() : "");
  out["hints"] = numbers;
}

}  // namespace tintrix
