#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// Registers every scene of the game by build index (0 opens first).
void RegisterScenes(engine::Engine& engine);

}  // namespace scenes
