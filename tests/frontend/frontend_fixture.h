/*
 * Gives frontend tests an engine whose frames they can draw and check pixel by pixel. A test puts
 * boxes or objects of its own under the canvas, calls Draw() to step the engine once and render
 * it, then reads colours back with At() and compares them with Rgba::Near. ScreenRect() gives an
 * object's place in the same pixels, so a test can pick its sample points from the layout.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "frontend/game_fonts.h"
#include "frontend/offscreen_renderer.h"

namespace frontend::testing {

// ARGB channels of a pixel.
struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  // Alpha is the top byte: 0x80FF4000 gives r 255, g 64, b 0, a 128.
  static Rgba Of(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24)};
  }
  // Compares each colour channel on its own and leaves alpha out. The tolerance is inclusive: by
  // default 100 and 102 are near, 100 and 103 are not.
  bool Near(Rgba o, int tolerance = 2) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
           std::abs(b - o.b) <= tolerance;
  }
  static Rgba FromColor(engine::Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255)), static_cast<int>(std::lround(c.a * 255))};
  }
};

inline std::ostream& operator<<(std::ostream& os, Rgba c) {
  return os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// An engine with the real fonts installed, a full-screen black canvas and an offscreen
// renderer of the engine's screen size.
class FrontendTest : public ::testing::Test {
 protected:
  explicit FrontendTest(int width = 1080, int height = 1920) : engine_(Options(width, height)) {
    fonts_ = InstallGameFonts(engine_);
    canvas_ = &engine_.world().CreateObject("Canvas");
    canvas_->transform().Stretch();
  }

  static engine::Engine::Options Options(int width, int height) {
    engine::Engine::Options o;
    o.seed = 1;
    o.echoLog = false;
    o.httpWorkers = 1;
    o.screenWidth = width;
    o.screenHeight = height;
    return o;
  }

  engine::GameObject& Box(const std::string& name, engine::Vec2 at, engine::Vec2 size,
                          engine::Color color, engine::GameObject* parent = nullptr) {
    engine::GameObject& o = engine_.world().CreateObject(name, parent ? parent : canvas_);
    o.transform().SetFixed(at, size);
    o.AddComponent<engine::Image>().color = color;
    return o;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine_.Step(0.01);
  }

  // Runs a frame and draws it.
  OffscreenRenderer& Draw() {
    Frames(1);
    // The renderer is made on the first draw and then kept, so its size is fixed at that moment.
    if (!renderer_) {
      renderer_ = std::make_unique<OffscreenRenderer>(fonts_, engine_.screen().width,
                                                      engine_.screen().height);
    }
    renderer_->Draw(engine_);
    return *renderer_;
  }

  // Needs an earlier Draw(): until then renderer_ is null.
  Rgba At(int x, int y) const { return Rgba::Of(renderer_->PixelAt(x, y)); }

  // The drawn rectangle of an object as the driver reports it, in screen pixels.
  engine::Rect ScreenRect(const engine::GameObject& o) {
    return engine_.screen().CanvasRectToScreen(o.transform().worldRect());
  }

  // Members are destroyed in reverse order, so the renderer goes before the fonts and the engine
  // it draws from.
  engine::Engine engine_;
  std::shared_ptr<FontSet> fonts_;
  engine::GameObject* canvas_ = nullptr;
  std::unique_ptr<OffscreenRenderer> renderer_;
};

}  // namespace frontend::testing
