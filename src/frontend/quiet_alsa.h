#pragma once

namespace frontend {

// While it lives, the ALSA library (when this system has one) keeps its error messages to
// itself: without a sound card SDL's ALSA back end would print a screen of them at every start,
// and the mixer already says in one log line that the game runs silent.
class QuietAlsa {
 public:
  QuietAlsa();
  ~QuietAlsa();
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  void* library_ = nullptr;
};

}  // namespace frontend
