#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "frontend/pointer_mapping.h"
#include "frontend/sdl_clock.h"

namespace engine {
class Input;
}

namespace frontend {

// SDL events to the engine's input: the left mouse button or the first finger is the pointer
// (in game-screen pixels), the wheel scrolls, Escape and Android's back key are the back key,
// and composed text from the input method is typed text.
class InputTranslator {
 public:
  explicit InputTranslator(engine::Input& input) : input_(input) {}

  // Queues what `event` means for the game; returns false for events that are not input.
  bool Translate(const SDL_Event& event, const PointerMapping& mapping);

 private:
  engine::Input& input_;
  std::optional<SDL_FingerID> finger_;
  engine::Vec2 mouse_;  // last mouse position, screen pixels
};

}  // namespace frontend
