#include "presentation/player_name_label.h"

#include "engine/ui/text.h"
#include "shell/game_manager.h"

namespace tintrix {

void PlayerNameLabel::Update(float) {
  if (label == nullptr || GameManager::Instance == nullptr || !GameManager::Instance->myPlayerData)
    return;
  // The view shares the record map, so the name is current; an unchanged text costs nothing.
  label->SetRawText(GameManager::Instance->myPlayerData->GetPlayerName());
}

}  // namespace tintrix
