#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <vector>

#include "frontend/pointer_mapping.h"
#include "frontend/sdl_clock.h"
#include "frontend/sdl_handles.h"
#include "frontend/sdl_subsystem.h"

namespace engine {
class Input;
}

namespace frontend {

// SDL events to the engine's input: the left mouse button or the first finger is the pointer
// (in game-screen pixels), the wheel scrolls, Escape and Android's back key are the back key,
// composed text from the input method is typed text, and game controllers' buttons are the keys
// they stand for (engine::KeyForPadButton).
class InputTranslator {
 public:
  explicit InputTranslator(engine::Input& input);

  // Queues what `event` means for the game; returns false for events that are not input.
  bool Translate(const SDL_Event& event, const PointerMapping& mapping);

 private:
  void OpenController(int deviceIndex);
  void CloseController(SDL_JoystickID id);

  engine::Input& input_;
  SdlSubsystem controllerSubsystem_;
  std::vector<ControllerHandle> controllers_;
  std::optional<SDL_FingerID> finger_;
  engine::Vec2 mouse_;  // last mouse position, screen pixels
};

}  // namespace frontend
