#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontend/font_set.h"
#include "frontend/frame_limiter.h"
#include "frontend/haptic_device.h"
#include "frontend/input_translator.h"
#include "frontend/mixer.h"
#include "frontend/sdl_subsystem.h"
#include "frontend/window.h"

namespace engine {
class Engine;
class InputField;
}  // namespace engine

namespace frontend {

// The game as a person plays it: a window, its input, the sound and the haptics, driven frame
// by frame at the game's target frame rate until the window is closed or the game quits.
class WindowedGame {
 public:
  WindowedGame(engine::Engine& engine, std::shared_ptr<FontSet> fonts);
  ~WindowedGame();
  WindowedGame(const WindowedGame&) = delete;
  WindowedGame& operator=(const WindowedGame&) = delete;

  bool ok() const { return window_ != nullptr && window_->ok(); }
  std::string error() const;
  HapticDevice& haptics() { return *haptics_; }
  Window& window() { return *window_; }
  Mixer& mixer() { return *mixer_; }

  // Runs until the window closes, the game asks to quit or `stop` says so.
  void Run(const std::function<bool()>& stop = {});
  // One frame: events, the engine's step of `dt` seconds, sound, drawing. False once the
  // window was closed.
  bool Frame(double dt);

 private:
  void HandleWindowEvent(const SDL_Event& event);
  void FollowTextFocus();

  engine::Engine& engine_;
  SdlSubsystem video_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<HapticDevice> haptics_;
  InputTranslator input_;
  FrameLimiter limiter_;
  PointerMapping mapping_;
  const engine::InputField* textFocus_ = nullptr;
  bool closed_ = false;
};

}  // namespace frontend
