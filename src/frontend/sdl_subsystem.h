#pragma once

#include <SDL2/SDL.h>

namespace frontend {

// Keeps one SDL subsystem initialised for its lifetime (SDL counts nested initialisations).
class SdlSubsystem {
 public:
  explicit SdlSubsystem(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
  ~SdlSubsystem() {
    if (flags_ != 0) SDL_QuitSubSystem(flags_);
  }
  SdlSubsystem(const SdlSubsystem&) = delete;
  SdlSubsystem& operator=(const SdlSubsystem&) = delete;
  bool ok() const { return flags_ != 0; }

 private:
  Uint32 flags_;
};

}  // namespace frontend
