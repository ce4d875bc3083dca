#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets.h"
#include "engine/http_client.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/platform.h"
#include "engine/player_prefs.h"
#include "engine/present_clock.h"
#include "engine/random.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "engine/task_scheduler.h"
#include "engine/time.h"
#include "engine/translator.h"
#include "engine/world.h"

namespace engine {

class AudioSource;
class EventSystem;
class LayoutGroup;
class TextMetrics;

// The engine: one per running game (and one per test). It owns the objects, the clock, the task
// scheduler, input, the preference store, the log, the web client and the platform services, and
// runs the frame in a fixed order:
//   main-thread work from workers → input events → Start of newly enabled components →
//   Update of active components (creation order) → resumable tasks → late stages (tweens) →
//   deferred destruction and scene loads → layout.
// The front end draws after Step returns.
#ifdef NDEBUG
inline constexpr bool kDebugBuild = false;
#else
inline constexpr bool kDebugBuild = true;
#endif

class Engine {
 public:
  struct Options {
    std::filesystem::path dataDir;  // empty: keep preferences in memory only
    std::optional<std::uint64_t> seed;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::string version;
    // Keep network latency out of game time: each frame first waits for answered requests.
    bool synchronousNetwork = false;
    bool echoLog = true;
    // Unsaved preference changes are written in the background after this much real time, so a
    // crash loses little; 0 turns it off.
    double autosaveSeconds = 1.0;
    int httpWorkers = 4;
    // Report the required references scene builders leave unset (World::SetReferenceCheck).
    bool checkReferences = kDebugBuild;
  };

  explicit Engine(Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this thread's game; set while it lives.
  static Engine* Current();

  World& world() { return *world_; }
  TaskScheduler& tasks() { return *tasks_; }
  SceneManager& scenes() { return scenes_; }
  Input& input() { return input_; }
  PresentClock& presentClock() { return presentClock_; }
  EventSystem& eventSystem() { return *eventSystem_; }
  PlayerPrefs& prefs() { return *prefs_; }
  Log& log() { return log_; }
  TimeState& time() { return time_; }
  Rng& random() { return random_; }
  Platform& platform() { return platform_; }
  HttpClient& http() { return *http_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  Assets& assets() { return assets_; }
  Screen& screen() { return screen_; }
  Translator& translator() { return translator_; }
  const Options& options() const { return options_; }

  // Registries the front end and the layout pass walk each frame.
  std::vector<LayoutGroup*>& layoutGroups() { return layoutGroups_; }
  std::vector<AudioSource*>& audioSources() { return audioSources_; }
  const TextMetrics& textMetrics() const;
  void SetTextMetrics(std::shared_ptr<const TextMetrics> metrics) {
    textMetrics_ = std::move(metrics);
  }

  std::optional<std::uint64_t> seed() const { return options_.seed; }
  std::uint64_t& seedDraws() { return seedDraws_; }

  // Extension services (the tween manager, the game's service clients), one per type.
  template <class T, class... Args>
  T& AddService(Args&&... args) {
    auto service = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *service;
    services_.push_back({std::type_index(typeid(T)), std::move(service)});
    return ref;
  }
  template <class T>
  T* GetService() const {
    for (const auto& [type, service] : services_) {
      if (type == std::type_index(typeid(T))) return static_cast<T*>(service.get());
    }
    return nullptr;
  }

  // Stages run after the tasks each frame, in the order added (the tween library adds one).
  void AddLateStage(std::function<void(float dt)> stage) {
    lateStages_.push_back(std::move(stage));
  }
  // Runs at the end of each frame, after destruction and scene loads.
  void AddEndOfFrameStage(std::function<void()> stage) { endStages_.push_back(std::move(stage)); }
  // Synchronous-network runs call these before each frame, beside waiting for the web client, so
  // other background work (a start-up, a file) also finishes outside game time.
  void AddSynchronousWait(std::function<void()> wait) {
    synchronousWaits_.push_back(std::move(wait));
  }

  // Loads a scene right now (start-up), instead of at the end of a frame.
  void LoadSceneNow(int buildIndex);
  // Runs one frame of `dt` seconds of unscaled time.
  void Step(double dt);

  bool quitRequested() const { return platform_.quitRequested(); }

 private:
  Options options_;
  Log log_;
  TimeState time_;
  Rng random_;
  Platform platform_;
  Screen screen_;
  Assets assets_;
  Translator translator_;
  Input input_;
  PresentClock presentClock_;
  MainThreadQueue mainThread_;
  SceneManager scenes_;
  std::unique_ptr<PlayerPrefs> prefs_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<EventSystem> eventSystem_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
  std::vector<std::function<void(float)>> lateStages_;
  std::vector<std::function<void()>> endStages_;
  std::vector<std::function<void()>> synchronousWaits_;
  std::vector<LayoutGroup*> layoutGroups_;
  std::vector<AudioSource*> audioSources_;
  std::shared_ptr<const TextMetrics> textMetrics_;
  std::unique_ptr<World> world_;
  std::uint64_t seedDraws_ = 0;
  double lastAutosave_ = 0;
  Engine* previous_ = nullptr;
};

}  // namespace engine
