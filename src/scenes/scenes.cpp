#include "scenes/scenes.h"

#include "engine/engine.h"
#include "scenes/game_scene.h"
#include "scenes/loader_scene.h"
#include "services/localization.h"

namespace scenes {

void RegisterScenes(engine::Engine& engine) {
  // The stored language shows from the first frame on.
  services::Localization::ApplySaved();
  engine.scenes().Register(0, "Loader", BuildLoaderScene);
  engine.scenes().Register(1, "Game", BuildGameScene);
}

}  // namespace scenes
