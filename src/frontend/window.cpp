/*
 * Opens the window, picks a renderer for it and shows the game's frames through a UiRenderer.
 * Setup failures end in error_ with ui_ left empty, which turns Draw and Present into no-ops. The
 * window is measured again for each draw, so a resize takes effect without any size being stored.
 */
#include "frontend/window.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/engine.h"

namespace frontend {

namespace {
void UnacceleratedFramebuffer() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

constexpr float kDefaultHeight = 960;   // points
constexpr float kDesktopShare = 0.92f;  // of the usable desktop, at most
}  // namespace

SDL_Point Window::InitialSize(int screenWidth, int screenHeight, SDL_Rect usable) {
  const float w = static_cast<float>(std::max(1, screenWidth));
  const float h = static_cast<float>(std::max(1, screenHeight));
  // The scale starts at no more than 1, so a small screen is not enlarged. A 1080x1920 screen on a
  // 1920x1040 desktop: 960 / 1920 = 0.5, but 0.92 * 1040 / 1920 = 0.498 is smaller, giving
  // 538x957.
  float scale = std::min(1.0f, kDefaultHeight / h);
  if (usable.w > 0 && usable.h > 0) {
    scale = std::min({scale, kDesktopShare * static_cast<float>(usable.w) / w,
                      kDesktopShare * static_cast<float>(usable.h) / h});
  }
  return {std::max(1, static_cast<int>(std::lround(w * scale))),
          std::max(1, static_cast<int>(std::lround(h * scale)))};
}

Window::Window(const std::string& title, int screenWidth, int screenHeight,
               std::shared_ptr<FontSet> fonts) {
  // SDL would put even a software renderer's window on an OpenGL framebuffer, loading the GL
  // driver (Mesa and LLVM) for nothing; only a GL renderer gets GL.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (driver != nullptr && std::string_view(driver) == "software") UnacceleratedFramebuffer();
  SDL_Rect usable{};
  // A zero rectangle makes InitialSize skip the desktop limit.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  const SDL_Point size = InitialSize(screenWidth, screenHeight, usable);
  window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 size.x, size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) {
    error_ = std::string("could not open a window: ") + SDL_GetError();
    return;
  }
  SDL_SetWindowMinimumSize(window_.get(), 180, 320);
  // No vsync: the frame limiter paces frames at the game's own target rate.
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
  if (!renderer_) {
    // Must come before the software renderer is made, since that renderer draws through the
    // window's framebuffer.
    UnacceleratedFramebuffer();
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!renderer_) {
    error_ = std::string("could not create a renderer: ") + SDL_GetError();
    return;
  }
  // Made last, so ok() implies both a window and a renderer.
  ui_ = std::make_unique<UiRenderer>(renderer_.get(), std::move(fonts));
}

const char* Window::rendererName() const {
  SDL_RendererInfo info{};
  if (!renderer_ || SDL_GetRendererInfo(renderer_.get(), &info) != 0) return "none";
  return info.name;
}

PointerMapping Window::Mapping(int screenWidth, int screenHeight) const {
  PointerMapping m;
  int pw = 1, ph = 1;
  SDL_GetWindowSize(window_.get(), &m.windowWidth, &m.windowHeight);
  if (renderer_) SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph);
  // A size of 0 would divide by zero below.
  m.windowWidth = std::max(1, m.windowWidth);
  m.windowHeight = std::max(1, m.windowHeight);
  // Window sizes are in points, the view in pixels: 540 points over 1080 pixels gives 2.
  m.pixelsPerPointX = static_cast<float>(pw) / static_cast<float>(m.windowWidth);
  m.pixelsPerPointY = static_cast<float>(ph) / static_cast<float>(m.windowHeight);
  m.view = View::Fit(screenWidth, screenHeight, pw, ph);
  return m;
}

void Window::Draw(engine::Engine& engine) {
  if (!ok()) return;
  const PointerMapping m = Mapping(engine.screen().width, engine.screen().height);
  ui_->Draw(engine, m.view, redraw_);
  // A request lasts for one draw; it starts true, so the first frame is drawn.
  redraw_ = false;
}

void Window::Present(engine::Engine& engine) {
  if (!ok()) return;
  Draw(engine);
  presented_ = ui_->drewLastFrame();
  // SDL leaves the back buffer undefined after a present, so a frame that drew nothing must not be
  // presented.
  if (presented_) SDL_RenderPresent(renderer_.get());
}

}  // namespace frontend
