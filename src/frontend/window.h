#pragma once

#include <memory>
#include <string>

#include "engine/math.h"
#include "frontend/font_set.h"
#include "frontend/pointer_mapping.h"
#include "frontend/sdl_handles.h"
#include "frontend/ui_renderer.h"

namespace engine {
class Engine;
}

namespace frontend {

// The game's one window: portrait, resizable, HiDPI-aware. The game's screen keeps the size the
// command line gave it; the window shows it scaled to fit and centred (letterboxed), so a resize
// changes how large the game looks, never the screen the game lays itself out on.
class Window {
 public:
  Window(const std::string& title, int screenWidth, int screenHeight,
         std::shared_ptr<FontSet> fonts);

  bool ok() const { return ui_ != nullptr; }
  const std::string& error() const { return error_; }
  SDL_Window* handle() const { return window_.get(); }
  const char* rendererName() const;
  UiRenderer& ui() { return *ui_; }

  // Draws the engine's current frame into the back buffer; Present also shows it. A frame the
  // same as the one shown is neither drawn nor shown again.
  void Draw(engine::Engine& engine);
  void Present(engine::Engine& engine);
  // The next frame is drawn and shown even if it is the same (the window was exposed).
  void RequestRedraw() { redraw_ = true; }
  // Whether the last Present showed a new frame.
  bool presentedLastFrame() const { return presented_; }
  // The mapping of window positions to the game's screen, for the current window size.
  PointerMapping Mapping(int screenWidth, int screenHeight) const;

  // The window size for a game screen: 960 points tall for the usual phone screens (so a
  // 1080x1920 screen shows at half size), shrunk to fit the desktop's usable area.
  static SDL_Point InitialSize(int screenWidth, int screenHeight, SDL_Rect usable);

 private:
  WindowHandle window_;
  RendererHandle renderer_;
  std::unique_ptr<UiRenderer> ui_;
  std::string error_;
  bool redraw_ = true;
  bool presented_ = false;
};

}  // namespace frontend
