/*
 * Builds a callable that saves the engine's current frame, keeping one renderer between calls and
 * replacing it when the screen size changes.
 */
#include "frontend/screenshot_hook.h"

#include "engine/engine.h"
#include "frontend/offscreen_renderer.h"

namespace frontend {

std::function<std::string(const std::filesystem::path&)> MakeScreenshotHook(
    engine::Engine& engine, std::shared_ptr<FontSet> fonts) {
  // std::function needs a copyable callable, which a captured unique_ptr would prevent; copies of
  // the hook share this one slot.
  auto target = std::make_shared<std::unique_ptr<OffscreenRenderer>>();
  // The engine is held by reference, so it must outlive the hook.
  return [&engine, fonts = std::move(fonts), target](const std::filesystem::path& file) {
    const engine::Screen& screen = engine.screen();
    auto& renderer = *target;
    if (!renderer || renderer->width() != screen.width || renderer->height() != screen.height) {
      renderer = std::make_unique<OffscreenRenderer>(fonts, screen.width, screen.height);
    }
    if (!renderer->ok())
      return std::string("the offscreen renderer could not start: ") + SDL_GetError();
    renderer->Draw(engine);
    return renderer->SavePng(file);
  };
}

}  // namespace frontend
