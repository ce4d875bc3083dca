#pragma once

namespace engine {
class World;
}

namespace art {

// A scene that shows every sprite of the game on one screen, on the game's background: for
// checking the art by eye (`tintrix --art-sheet`) and for screenshots.
void BuildArtSheet(engine::World& world);

}  // namespace art
