#pragma once

namespace engine {
class Assets;
}

namespace art {

// Registers every sprite of the game (names in art/names.h). Only SVG text is made here; the
// front end rasterises each sprite when it is first drawn.
void RegisterSprites(engine::Assets& assets);

}  // namespace art
