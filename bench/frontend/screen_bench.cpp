// What each screen of the real game costs to draw and show at a phone's full size, beside the
// floor of the same renderer in the same run: a bare program that clears, copies one
// full-window texture and presents. Also the process's peak resident memory over the tour and
// over fifty games. Run by bench/frontend/run (which starts a virtual display); by hand:
//   screen_bench offscreen|software|opengl [--frames N] [--shots DIR] [--ungrouped]
//   screen_bench offscreen|software|opengl --memory [--frames N] [--games N]
// (--shots: each screen's picture, read back from the window too; --ungrouped: calls made in
// the order recorded, not in batches, to compare the pictures; --memory: the memory figures,
// in a run without the floor's frames, whose full-size texture would add to them)
//   screen_bench bare-window software|opengl     (memory of a bare window, for comparison)
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "art/sounds.h"
#include "art/sprites.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "frontend/game_fonts.h"
#include "frontend/mixer.h"
#include "frontend/offscreen_renderer.h"
#include "frontend/sdl_subsystem.h"
#include "frontend/window.h"
#include "scenes/scenes.h"
#include "services/game_settings.h"
#include "tween/shortcuts.h"

namespace {

thread_local bool counting = false;
long mainThreadAllocations = 0;
}  // namespace

// Counts the main thread's heap allocations by anyone (ours, SDL's, Mesa's): malloc, calloc
// and realloc are passed on to glibc's own. Not under a sanitizer, which has its own.
#ifndef __SANITIZE_ADDRESS__
extern "C" {
// NOLINTBEGIN(bugprone-reserved-identifier)
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
// NOLINTEND(bugprone-reserved-identifier)
void* malloc(std::size_t size) {
  if (counting) ++mainThreadAllocations;
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  if (counting) ++mainThreadAllocations;
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  if (counting) ++mainThreadAllocations;
  return __libc_realloc(p, size);
}
}
#endif

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
using Clock = std::chrono::steady_clock;

// Resident memory of this process in MB: now, and the peak so far.
double StatusMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0)
      return std::atof(line.c_str() + std::string(field).size()) / 1024;
  }
  return 0;
}

// Where frames go: an offscreen software surface, or a window of the screen's size.
class Output {
 public:
  Output(const std::string& mode, engine::Engine& engine, std::shared_ptr<frontend::FontSet> fonts)
      : video_(mode == "offscreen" ? 0 : SDL_INIT_VIDEO), mixer_(engine) {
    if (mode == "offscreen") {
      offscreen_ = std::make_unique<frontend::OffscreenRenderer>(fonts, kWidth, kHeight);
      return;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, mode.c_str());
    window_ = std::make_unique<frontend::Window>("Tintrix Effect", kWidth, kHeight, fonts);
    if (window_->ok()) SDL_SetWindowSize(window_->handle(), kWidth, kHeight);
  }
  bool ok() const { return offscreen_ ? offscreen_->ok() : window_ && window_->ok(); }
  std::string name() const { return offscreen_ ? "offscreen software" : window_->rendererName(); }
  // The game's sound, on whichever device SDL opens (the bench script asks for none).
  void Hear() { mixer_.Update(); }
  // `redraw`: drawn and shown even when it is the same as the frame before.
  void Show(engine::Engine& engine, bool redraw = false) {
    SDL_PumpEvents();
    if (offscreen_) {
      offscreen_->Draw(engine, redraw);
    } else {
      if (redraw) window_->RequestRedraw();
      window_->Present(engine);
    }
  }
  std::size_t textures() const { return offscreen_ ? offscreen_->ui().cachedTextures() : 0; }
  SDL_Renderer* renderer() const {
    return offscreen_ ? offscreen_->renderer() : SDL_GetRenderer(window_->handle());
  }
  void GroupBatches(bool on) {
    if (window_) window_->ui().GroupBatches(on);
  }
  void SavePng(const std::filesystem::path& file, engine::Engine& engine) {
    if (offscreen_) {
      offscreen_->SavePng(file);
      return;
    }
    // The back buffer, drawn afresh and read back before it is shown.
    window_->RequestRedraw();
    window_->Draw(engine);
    SDL_Renderer* renderer = SDL_GetRenderer(window_->handle());
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    frontend::SurfaceHandle shot(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                     shot->pitch) == 0) {
      IMG_SavePNG(shot.get(), file.string().c_str());
    }
    SDL_RenderPresent(renderer);
  }

 private:
  frontend::SdlSubsystem video_;
  std::unique_ptr<frontend::OffscreenRenderer> offscreen_;
  std::unique_ptr<frontend::Window> window_;
  frontend::Mixer mixer_;
};

struct Figure {
  std::string screen;
  double medianMs = 0;
  double meanMs = 0;
  double floorMs = 0;      // the floor's frames made among this screen's
  double asRunMs = 0;      // with frames that repeat the last one left undrawn
  double allocations = 0;  // per frame drawn, on the main thread, drawing and showing only
};

double Median(std::vector<double> ms) {
  if (ms.empty()) return 0;
  std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
  return ms[ms.size() / 2];
}

// `frames` frames of `frame`; with `between` (the floor), in runs of kRun frames each after as
// many of `between`. A machine's speed drifts over a run, so each screen is set beside the floor
// of its moment; in runs, so that a screen's frames follow each other as in the game, with the
// caches as the frame before left them.
constexpr int kRun = 10;
template <class Frame>
Figure Measure(const std::string& screen, int frames, Frame&& frame,
               const std::function<void()>& between = nullptr) {
  std::vector<double> ms, floorMs;
  ms.reserve(static_cast<std::size_t>(frames));
  floorMs.reserve(static_cast<std::size_t>(frames));
  auto timed = [](auto&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  for (int i = 0; i < frames; ++i) {
    if (between && i % kRun == 0) {
      for (int k = 0; k < kRun; ++k)
        floorMs.push_back(timed(between));
    }
    ms.push_back(timed(frame));
  }
  Figure f{screen};
  for (double v : ms)
    f.meanMs += v / frames;
  f.medianMs = Median(ms);
  f.floorMs = Median(floorMs);
  return f;
}

// The floor: clear, copy one full-size texture, present.
class FloorFrame {
 public:
  FloorFrame(SDL_Renderer* renderer, bool present) : renderer_(renderer), present_(present) {
    std::vector<Uint32> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = 0xFF000000u | static_cast<Uint32>(i * 2654435761u >> 8);
    texture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     kWidth, kHeight));
    SDL_UpdateTexture(texture_.get(), nullptr, pixels.data(), kWidth * 4);
  }
  void operator()() const {
    SDL_PumpEvents();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_.get(), nullptr, nullptr);
    if (present_) {
      SDL_RenderPresent(renderer_);
    } else {
      SDL_RenderFlush(renderer_);
    }
  }

 private:
  SDL_Renderer* renderer_;
  bool present_;
  frontend::TextureHandle texture_;
};

Figure Floor(const FloorFrame& floor, SDL_Renderer* renderer, int frames) {
  for (int i = 0; i < 10; ++i)
    SDL_RenderPresent(renderer);
  const long allocationsBefore = mainThreadAllocations;
  Figure f = Measure("floor", frames, [&] {
    counting = true;
    floor();
    counting = false;
  });
  f.allocations = static_cast<double>(mainThreadAllocations - allocationsBefore) / frames;
  return f;
}

void Drive(engine::Driver& driver, const std::string& script) {
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    const std::string answer = driver.Execute(line);
    if (answer.rfind("error", 0) == 0)
      std::fprintf(stderr, "%s: %s\n", line.c_str(), answer.c_str());
  }
}

// The screens, each reached by driver commands from the previous one.
struct Stop {
  const char* screen;
  const char* script;
};
const Stop kTour[] = {
    {"menu", "tick 3.5\n"},
    {"practice question", "tap MenuCanvas/Content/Modes/PracticeButton\ntick 0.6\n"},
    {"pause menu", "tap GameCanvas/TopBar/PauseButton\ntick 0.5\n"},
    {"end panel",
     "tap GameCanvas/PauseMenu/Box/ResumeButton\ntick 0.5\ncall GameplayManager "
     "ShowSurvivalEndResult\n"
     "tick 0.8\n"},
    {"speed question",
     "tap GameCanvas/EndPanel/Box/MenuButton\ntick 0.5\ntap "
     "MenuCanvas/Content/Modes/SpeedButton\ntick 0.6\n"},
    {"survival question",
     "call GameplayManager ShowSurvivalEndResult\ntick 0.8\ntap "
     "GameCanvas/EndPanel/Box/MenuButton\ntick 0.5\n"
     "tap MenuCanvas/Content/Modes/SurvivalButton\ntick 0.6\n"},
    {"extra-life offer", "tick 4.05\ntick 4.05\ntick 4.05\ntick 0.6\n"},
    {"settings",
     "tap GameCanvas/WatchAdPanel/Box/WatchButton\ntick 1\ntap NoticeCanvas/Box/CloseButton\ntick "
     "0.4\n"
     "tap GameCanvas/EndPanel/Box/MenuButton\ntick 0.5\ntap "
     "MenuCanvas/Content/BottomBar/SettingsButton\n"
     "tick 0.5\n"},
};

// One short game from the menu and back, drawn a few frames on each screen.
void PlayOneGame(engine::Driver& driver, engine::Engine& engine, Output& out) {
  const char* steps[] = {"tap MenuCanvas/Content/Modes/SpeedButton\ntick 0.6\n",
                         "call GameplayManager ShowSurvivalEndResult\ntick 1\n",
                         "tap GameCanvas/EndPanel/Box/MenuButton\ntick 0.8\n"};
  for (const char* s : steps) {
    Drive(driver, s);
    for (int i = 0; i < 3; ++i) {
      engine.Step(0.01);
      out.Hear();
      out.Show(engine);
    }
  }
}

int BareWindow(const std::string& driverName) {
  frontend::SdlSubsystem video(SDL_INIT_VIDEO);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, driverName.c_str());
  if (driverName == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  const Figure f = Floor(FloorFrame(renderer, true), renderer, 100);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::printf("bare window (%s): floor %.2f ms, peak resident memory %.1f MB\n", info.name,
              f.medianMs, StatusMb("VmHWM:"));
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "bare-window") return BareWindow(args[1]);
  if (args.empty()) {
    std::fprintf(
        stderr,
        "usage: screen_bench offscreen|software|opengl [--frames N] [--shots DIR] [--ungrouped]\n"
        "       screen_bench offscreen|software|opengl --memory [--frames N] [--games N]\n"
        "       screen_bench bare-window software|opengl\n");
    return 2;
  }
  int frames = 150, games = 50;
  std::filesystem::path shots;
  bool grouped = true;
  bool memory = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--ungrouped") grouped = false;
    if (args[i] == "--memory") memory = true;
    if (i + 1 == args.size()) break;
    if (args[i] == "--frames") frames = std::stoi(args[i + 1]);
    if (args[i] == "--games") games = std::stoi(args[i + 1]);
    if (args[i] == "--shots") shots = args[i + 1];
  }

  const auto data = std::filesystem::temp_directory_path() /
                    ("tintrix-screen-bench-" + std::to_string(::getpid()));
  {
    engine::Engine::Options options;
    options.dataDir = data;
    options.seed = 21;
    options.echoLog = false;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    options.synchronousNetwork = true;
    engine::Engine engine(options);
    auto fonts = frontend::InstallGameFonts(engine);
    art::RegisterSprites(engine.assets());
    art::RegisterSounds(engine.assets());
    services::GameSettings::Install(services::GameSettings{});
    tween::Install(engine);
    scenes::RegisterScenes(engine);
    engine.LoadSceneNow(0);
    engine::Driver driver(engine, {});

    Output out(args[0], engine, fonts);
    if (!out.ok()) {
      std::fprintf(stderr, "screen_bench: no output: %s\n", SDL_GetError());
      return 1;
    }
    out.GroupBatches(grouped);
    const double startMb = StatusMb("VmHWM:");
    // The floor's full-size texture would add to the memory figures: they are taken in a run
    // of their own.
    std::optional<FloorFrame> floorFrame;
    Figure floor;
    if (!memory) {
      floorFrame.emplace(out.renderer(), args[0] != "offscreen");
      floor = Floor(*floorFrame, out.renderer(), frames);
    }
    std::vector<Figure> figures;
    for (const Stop& stop : kTour) {
      Drive(driver, stop.script);
      for (int i = 0; i < 20; ++i) {  // warm the caches
        engine.Step(0.01);
        out.Hear();
        out.Show(engine);
      }
      const long allocationsBefore = mainThreadAllocations;
      Figure f = Measure(
          stop.screen, frames,
          [&] {
            engine.Step(0.01);
            out.Hear();
            counting = true;
            out.Show(engine, true);
            counting = false;
          },
          memory ? std::function<void()>() : [&] { (*floorFrame)(); });
      f.allocations = static_cast<double>(mainThreadAllocations - allocationsBefore) / frames;
      f.asRunMs = Measure(stop.screen, frames, [&] {
                    engine.Step(0.01);
                    out.Hear();
                    out.Show(engine);
                  }).meanMs;
      figures.push_back(f);
      std::fprintf(stderr, "after %s: %.1f MB resident, %zu textures\n", stop.screen,
                   StatusMb("VmRSS:"), out.textures());
      if (!shots.empty()) {
        std::string file = stop.screen;
        std::replace(file.begin(), file.end(), ' ', '-');
        out.SavePng(shots / (file + ".png"), engine);
      }
    }
    if (!memory) {
      std::printf("renderer: %s, %dx%d, %d frames a screen (median ms per frame)\n",
                  out.name().c_str(), kWidth, kHeight, frames);
      std::printf(
          "| screen | ms drawn | floor among its frames | × floor | ms as run (mean) | "
          "allocations per drawn frame |\n"
          "|---|---|---|---|---|---|\n");
      std::printf("| floor (clear, one full-size copy, present) | %.2f | | 1.00 | | %.1f |\n",
                  floor.medianMs, floor.allocations);
      for (const Figure& f : figures) {
        std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.1f |\n", f.screen.c_str(), f.medianMs,
                    f.floorMs, f.medianMs / f.floorMs, f.asRunMs, f.allocations);
      }
    } else {
      const double tourMb = StatusMb("VmHWM:");
      Drive(driver, "call Settings CloseSettingsMenu\ntick 0.5\n");
      double afterFive = 0;
      for (int g = 1; g <= games; ++g) {
        PlayOneGame(driver, engine, out);
        if (g == 5) afterFive = StatusMb("VmRSS:");
      }
      std::printf("renderer: %s, %dx%d, memory\n", out.name().c_str(), kWidth, kHeight);
      std::printf(
          "peak resident memory: %.1f MB after start-up, %.1f MB after the tour, %.1f MB at the "
          "end\n",
          startMb, tourMb, StatusMb("VmHWM:"));
      std::printf("resident memory after game 5: %.1f MB, after game %d: %.1f MB\n", afterFive,
                  games, StatusMb("VmRSS:"));
    }
  }
  std::filesystem::remove_all(data);
  return 0;
}
