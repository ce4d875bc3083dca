#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frontend/font_set.h"

namespace engine {
class Engine;
}

namespace frontend {

// The driver's `screenshot FILE`: draws the current frame offscreen at the game's screen size
// and writes it as PNG. The renderer (and its texture caches) is made on the first call and
// kept while the screen size stays the same.
std::function<std::string(const std::filesystem::path&)> MakeScreenshotHook(
    engine::Engine& engine, std::shared_ptr<FontSet> fonts);

}  // namespace frontend
