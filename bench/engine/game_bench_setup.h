#pragma once

// Set-up shared by the engine benchmarks: a quiet engine, and the game scene entered as after the
// loader with a known player.
#include "data/db_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "scenes/scenes.h"
#include "tween/shortcuts.h"

namespace bench {

inline engine::Engine::Options Quiet() {
  engine::Engine::Options o;
  o.seed = 1;
  o.echoLog = false;
  o.httpWorkers = 1;
  o.autosaveSeconds = 0;
  return o;
}

inline void EnterGameScene(engine::Engine& e) {
  tween::Install(e);
  scenes::RegisterScenes(e);
  auto& db = e.world().CreateObject("DBManager").AddComponent<tintrix::DBManager>();
  db.UpdatePlayerData("Id_1", 0, "Bench", 0, 1, 99999);
  e.LoadSceneNow(1);
}

}  // namespace bench
