/*
 * Reads the accessibility choices from the preferences at each call, so a change takes effect at
 * the next query.
 */
#include "shell/access_options.h"

#include "engine/engine.h"
#include "engine/player_prefs.h"

namespace tintrix {

namespace {
bool IsOn(const char* key) {
  engine::Engine* e = engine::Engine::Current();
  // Without an engine each choice counts as off.
  return e != nullptr && e->prefs().GetInt(key, 0) == 1;
}
}  // namespace

bool AccessOptions::Symbols() {
  return IsOn(kSymbolsKey);
}
bool AccessOptions::ReduceMotion() {
  return IsOn(kReduceMotionKey);
}

}  // namespace tintrix
