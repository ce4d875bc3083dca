#pragma once

namespace engine {
class World;
}

namespace scenes {

// Build index 0: the splash screen, the player record holder and the start-up loader.
void BuildLoaderScene(engine::World& world);

}  // namespace scenes
