/*
 * Renders frames into a memory surface with SDL's software renderer, for saving or reading back.
 * Surface, renderer and UI are built in that order, and a failure leaves the later ones null. Draw
 * has to fill the surface before SavePng or PixelAt reads it.
 */
#include "frontend/offscreen_renderer.h"

#include <SDL2/SDL_image.h>

#include "engine/engine.h"

namespace frontend {

OffscreenRenderer::OffscreenRenderer(std::shared_ptr<FontSet> fonts, int width, int height)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)) {
  if (!surface_) return;
  renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
  if (!renderer_) return;
  ui_ = std::make_unique<UiRenderer>(renderer_.get(), std::move(fonts));
  ui_->SetOffscreenSurface(surface_.get());
}

void OffscreenRenderer::Draw(engine::Engine& engine, bool redraw) {
  if (!ok()) return;
  ui_->Draw(engine, View::Identity(surface_->w, surface_->h), redraw);
  // SDL may queue draw commands; the flush gets them into the surface before its pixels are read.
  SDL_RenderFlush(renderer_.get());
}

std::string OffscreenRenderer::SavePng(const std::filesystem::path& file) const {
  if (!ok()) return "no offscreen renderer: " + std::string(SDL_GetError());
  if (IMG_SavePNG(surface_.get(), file.string().c_str()) != 0) {
    return "could not write " + file.string() + ": " + SDL_GetError();
  }
  return {};
}

std::uint32_t OffscreenRenderer::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  // The pitch counts bytes and can exceed four times the width, so rows are stepped on a byte
  // pointer.
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface_->pitch;
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

}  // namespace frontend
