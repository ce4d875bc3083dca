/*
 * Builds the engine, installs fonts, art, settings and services, loads scene 0 and then runs it in
 * one of three ways: driven by commands, headless in real time, or in a window. The set-up is
 * shared, so the modes differ mainly in what steps the frames. SIGTERM and SIGINT only raise a
 * flag, which the real-time and windowed loops poll, so that they return normally and the
 * preferences get saved.
 */
#include "app/runner.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "art/art_sheet.h"
#include "art/names.h"
#include "art/sounds.h"
#include "art/sprites.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "frontend/game_fonts.h"
#include "frontend/screenshot_hook.h"
#include "frontend/windowed_game.h"
#include "scenes/scenes.h"
#include "services/embedded_backend.h"
#include "services/game_settings.h"
#include "services/haptics.h"
#include "services/house_ads.h"
#include "tween/shortcuts.h"

namespace app {

namespace {
// The signal handler does nothing but set this flag, since work such as saving files or taking
// locks is not allowed inside a handler.
std::atomic<bool> stopSignal{false};
void OnStopSignal(int) {
  stopSignal = true;
}

// Headless without a driver: the game runs on its own in real time until it quits or is stopped.
void RunHeadlessRealTime(engine::Engine& engine) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!engine.quitRequested() && !stopSignal) {
    // Read again for every frame, so a changed target rate takes effect at once. The floor of 1
    // rules out a division by zero; at 60 the wait is about 16.7 ms from the previous wake-up.
    const int fps = std::max(1, engine.time().targetFrameRate);
    const auto frame = std::chrono::duration<double>(1.0 / fps);
    std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(frame));
    const auto now = Clock::now();
    // The engine gets the measured time and not the nominal frame: a sleep that overruns to 20 ms
    // is passed on as 0.02.
    engine.Step(static_cast<float>(std::chrono::duration<double>(now - last).count()));
    last = now;
  }
}

// The game in its window; false when no window could be opened.
bool RunWindowed(engine::Engine& engine, std::shared_ptr<frontend::FontSet> fonts) {
  frontend::WindowedGame game(engine, std::move(fonts));
  if (!game.ok()) {
    std::cerr << "tintrix: " << game.error() << " (use --headless to run without a window)\n";
    return false;
  }
  services::Haptics& haptics = services::Haptics::Get();
  haptics.SetBackend([&game](services::HapticPulse pulse) {
    return game.haptics().Play(pulse == services::HapticPulse::Heavy
                                   ? frontend::HapticDevice::Strength::Heavy
                                   : frontend::HapticDevice::Strength::Medium);
  });
  game.Run([] { return stopSignal.load(); });
  // The backend lambda refers to the local game object, while Haptics outlives this function, so
  // it must be cleared before game is destroyed.
  haptics.SetBackend(nullptr);
  return true;
}
// Our own art for the house creatives: the modes they advertise, the extra life they give.
services::HouseAdLook HouseAdArt() {
  services::HouseAdLook look;
  look.artByCreative = {{"speed-mode", art::kModeSpeed},
                        {"survival-mode", art::kModeSurvival},
                        {"extra-life", art::kHeart},
                        {"rate-us", art::kStar},
                        {"tap-the-colour", art::kModePractice}};
  look.fullColourArt = {art::kHeart};
  look.fallbackArt = art::kSparkle;
  look.closeIcon = art::kClose;
  return look;
}
}  // namespace

int Run(const CommandLine& options) {
  // Installed before the engine is built, so a stop signal during set-up is remembered and the
  // real-time loop ends before its first frame.
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);

  engine::Engine::Options engineOptions;
  engineOptions.dataDir = options.dataDir;
  engineOptions.seed = options.seed;
  engineOptions.version = TINTRIX_VERSION;
  engineOptions.screenWidth = options.width.value_or(1080);
  engineOptions.screenHeight = options.height.value_or(1920);
  engineOptions.synchronousNetwork = options.headless;
  engine::Engine engine(engineOptions);

  // Text is measured with the real font in every mode, so layout matches what is drawn.
  std::shared_ptr<frontend::FontSet> fonts = frontend::InstallGameFonts(engine);
  art::RegisterSprites(engine.assets());
  art::RegisterSounds(engine.assets());
  std::vector<std::string> problems;
  services::GameSettings settings = services::GameSettings::Load(options.configFile, problems);
  // Problems in the settings file are logged and do not stop the game, which goes on with the
  // settings that Load returned.
  for (const std::string& p : problems)
    engine::Debug::LogWarning(p);
  // Any other value leaves the platform's reachability mode as it was.
  if (settings.networkReachability == "reachable") {
    engine.platform().reachabilityMode = engine::Platform::ReachabilityMode::Reachable;
  } else if (settings.networkReachability == "unreachable") {
    engine.platform().reachabilityMode = engine::Platform::ReachabilityMode::NotReachable;
  }
  // The settings are moved away here, so whatever needs the local copy, such as the reachability
  // test, has to come earlier.
  services::GameSettings::Install(std::move(settings));
  services::EmbeddedBackend::Connect();
  services::AdsSdk::Install(std::make_shared<services::HouseAdsSdk>(HouseAdArt()));
  tween::Install(engine);
  // Scene 0 is loaded right after this, so either branch has to supply a scene with that index;
  // the art sheet takes the place of the game's first scene.
  if (options.artSheet) {
    engine.scenes().Register(0, "ArtSheet", art::BuildArtSheet);
  } else {
    scenes::RegisterScenes(engine);
  }
  engine.LoadSceneNow(0);

  if (options.headless && options.drive) {
    engine::Driver driver(engine, {frontend::MakeScreenshotHook(engine, fonts)});
    driver.Run(std::cin, std::cout);
  } else if (options.headless) {
    RunHeadlessRealTime(engine);
  } else if (!RunWindowed(engine, fonts)) {
    // Leaves before the save below, as no frame has run.
    return 1;
  }
  engine.prefs().SaveNow();
  return engine.platform().exitCode();
}

}  // namespace app
