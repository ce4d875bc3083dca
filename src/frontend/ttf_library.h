#pragma once

#include <SDL2/SDL_ttf.h>

namespace frontend {

// Keeps SDL_ttf initialised for its lifetime (SDL_ttf counts nested initialisations).
class TtfLibrary {
 public:
  TtfLibrary() : ok_(TTF_Init() == 0) {}
  ~TtfLibrary() {
    if (ok_) TTF_Quit();
  }
  TtfLibrary(const TtfLibrary&) = delete;
  TtfLibrary& operator=(const TtfLibrary&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace frontend
