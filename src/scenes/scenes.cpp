#include "scenes/scenes.h"

#include "engine/engine.h"
#include "scenes/game_scene.h"
#include "scenes/loader_scene.h"

namespace scenes {

void RegisterScenes(engine::Engine& engine) {
  engine.scenes().Register(0, "Loader", BuildLoaderScene);
  engine.scenes().Register(1, "Game", BuildGameScene);
}

}  // namespace scenes
