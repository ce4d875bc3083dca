// How late a press is stamped: presses sent through the X server at known moments to a window
// whose loop runs like the game's (100 frames a second), once pumping input only at the start of
// each frame and once pumping it through the wait as the game does. Run on a display:
//   xvfb-run -a build/bench/frontend/input_timing [presses]
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "frontend/frame_limiter.h"

namespace {

// Lateness in whole milliseconds, the resolution of SDL's tick clock; only the mean has a
// fraction.
struct Figures {
  double mean = 0;
  long p50 = 0, p99 = 0, max = 0;
};

// Takes a copy because it sorts. For 300 values the median is at index 150 and p99 at 297; an
// empty list gives zeros.
Figures Summarise(std::vector<long> lateness) {
  Figures f;
  if (lateness.empty()) return f;
  std::sort(lateness.begin(), lateness.end());
  double sum = 0;
  for (long l : lateness)
    sum += static_cast<double>(l);
  f.mean = sum / static_cast<double>(lateness.size());
  f.p50 = lateness[lateness.size() / 2];
  f.p99 = lateness[lateness.size() * 99 / 100];
  f.max = lateness.back();
  return f;
}

// Sends `count` presses at random moments and returns each one's lateness in milliseconds.
std::vector<long> Measure(SDL_Window* window, Window target, int count, bool pumpWhileWaiting) {
  // Filled by the sender thread under the lock, while the stamps below belong to the loop's
  // thread; the two lists are paired by position.
  std::vector<Uint64> sentAt;
  std::mutex lock;
  std::atomic<bool> done{false};
  std::thread sender([&] {
    // The sender has its own connection, so its presses reach the window through the X server.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    // The fixed seed gives both ways of pumping the same pauses. They range over more than two 10
    // ms frames, so presses land at varied points of a frame.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pause(3000, 23000);  // microseconds
    for (int i = 0; i < count; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
      for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = display;
        e.xbutton.window = target;
        e.xbutton.root = DefaultRootWindow(display);
        e.xbutton.x = e.xbutton.y = 10;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        e.xbutton.time = CurrentTime;
        if (type == ButtonPress) {
          std::lock_guard<std::mutex> g(lock);
          // Noted just before sending, on the clock SDL also uses for event timestamps, so the
          // difference is the lateness.
          sentAt.push_back(SDL_GetTicks64());
        }
        XSendEvent(display, target, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                   &e);
        // Xlib buffers requests; without the flush the press could leave well after its noted
        // time.
        XFlush(display);
      }
    }
    XCloseDisplay(display);
    done = true;
  });
  std::vector<Uint64> stamped;
  frontend::FrameLimiter limiter;
  // A lost press can't hang the loop: 300 presses allow 300 * 40 + 2000 = 14,000 ms, against at
  // most about 6,900 ms of pauses.
  const Uint64 giveUp = SDL_GetTicks64() + static_cast<Uint64>(count) * 40 + 2000;
  while ((!done || stamped.size() < static_cast<std::size_t>(count)) && SDL_GetTicks64() < giveUp) {
    SDL_Event e;
    // Polling also pumps, and SDL stamps an event when it is pumped. In the plain run this is
    // where a press that came during the wait gets its late stamp.
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_MOUSEBUTTONDOWN) stamped.push_back(e.common.timestamp);
    }
    SDL_Delay(2);  // the frame's own work
    if (pumpWhileWaiting) {
      limiter.WaitTicking(100, [] { SDL_PumpEvents(); });
    } else {
      limiter.Wait(100);
    }
  }
  sender.join();
  (void)window;
  std::vector<long> lateness;
  std::lock_guard<std::mutex> g(lock);
  // The smaller size keeps the index in range when some presses never arrived.
  for (std::size_t i = 0; i < std::min(sentAt.size(), stamped.size()); ++i)
    lateness.push_back(static_cast<long>(stamped[i]) - static_cast<long>(sentAt[i]));
  return lateness;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  // Two threads use Xlib, so this has to come before any other Xlib call, including those made by
  // SDL_Init.
  XInitThreads();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "input_timing: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("input timing", 0, 0, 200, 200, SDL_WINDOW_SHOWN);
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the version filled in first and fails without it.
  SDL_VERSION(&info.version);
  // The x11 member read below is valid only when the subsystem is X11.
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    std::fprintf(stderr, "input_timing: needs an X11 window\n");
    return 1;
  }
  for (int i = 0; i < 20; ++i) {  // let the window map
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  std::printf(
      "| input pumped | presses | mean late (ms) | median | p99 | max "
      "|\n|---|---|---|---|---|---|\n");
  for (bool pump : {false, true}) {
    const std::vector<long> lateness = Measure(window, info.info.x11.window, count, pump);
    const Figures f = Summarise(lateness);
    std::printf("| %s | %zu | %.2f | %ld | %ld | %ld |\n",
                pump ? "through the wait, every 1 ms" : "once per frame (100 fps)", lateness.size(),
                f.mean, f.p50, f.p99, f.max);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
