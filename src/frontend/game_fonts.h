#pragma once

#include <memory>

#include "frontend/font_set.h"

namespace engine {
class Engine;
}

namespace frontend {

// Finds the game's fonts and installs text measures backed by them into the engine, so that
// layout (also headless) matches drawing. Missing fonts are logged once and layout keeps the
// engine's fallback measures.
std::shared_ptr<FontSet> InstallGameFonts(engine::Engine& engine);

}  // namespace frontend
