#pragma once

namespace engine {
class Assets;
}

namespace art {

// Registers the eight sound effects and the two music loops (names in art/names.h). Only
// their recipes are stored; the front end synthesises them on worker threads (and streams the
// music).
void RegisterSounds(engine::Assets& assets);

}  // namespace art
