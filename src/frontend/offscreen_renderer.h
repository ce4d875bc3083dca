#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/font_set.h"
#include "frontend/sdl_handles.h"
#include "frontend/ui_renderer.h"

namespace engine {
class Engine;
}

namespace frontend {

// The window's drawing, done by SDL's software renderer into a surface of the game's screen
// size: screenshots in headless runs, and benchmarks. Needs no video device.
class OffscreenRenderer {
 public:
  OffscreenRenderer(std::shared_ptr<FontSet> fonts, int width, int height);

  bool ok() const { return renderer_ != nullptr; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }

  // Draws the current frame of `engine`, one screen pixel to one picture pixel (`redraw`: even
  // when it is the same as the last).
  void Draw(engine::Engine& engine, bool redraw = false);
  // Writes the last drawn picture as PNG; returns an error message, or "" on success.
  std::string SavePng(const std::filesystem::path& file) const;
  // The colour at a pixel of the last picture, as 0xAARRGGBB.
  std::uint32_t PixelAt(int x, int y) const;
  const UiRenderer& ui() const { return *ui_; }
  SDL_Renderer* renderer() const { return renderer_.get(); }

 private:
  SurfaceHandle surface_;
  RendererHandle renderer_;
  std::unique_ptr<UiRenderer> ui_;
};

}  // namespace frontend
