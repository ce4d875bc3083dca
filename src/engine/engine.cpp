/*
 * Builds the engine's services, runs the frame and takes everything down in order. The thread's
 * `current` pointer ties it together: the constructor, destructor and Step point it at their own
 * engine, and the Time and Application functions reach the clock through it. They need a living
 * engine on the calling thread.
 */
#include "engine/engine.h"

#include "engine/ui/event_system.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"

namespace engine {

namespace {
// One pointer per thread, so a worker thread does not see the engine set by the main thread.
thread_local Engine* current = nullptr;

std::uint64_t ClockSeed() {
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
}  // namespace

Engine* Engine::Current() {
  return current;
}

Engine::Engine(Options options)
    : options_(std::move(options)),
      random_(options_.seed ? *options_.seed : ClockSeed()),
      previous_(current) {
  // previous_ has already taken the old value in the initializer list. Setting this before the
  // services are built lets their constructors find this engine.
  current = this;
  log_.SetEcho(options_.echoLog);
  platform_.version = options_.version;
  platform_.dataDir = options_.dataDir;
  screen_.width = options_.screenWidth;
  screen_.height = options_.screenHeight;
  const std::filesystem::path prefsFile =
      options_.dataDir.empty() ? std::filesystem::path() : options_.dataDir / "prefs.json";
  prefs_ = std::make_unique<PlayerPrefs>(prefsFile, log_);
  http_ = std::make_unique<HttpClient>(mainThread_, options_.httpWorkers);
  tasks_ = std::make_unique<TaskScheduler>(time_);
  eventSystem_ = std::make_unique<EventSystem>(*this);
  world_ = std::make_unique<World>(*this);
  world_->SetReferenceCheck(options_.checkReferences);
  // Input reads the clock through this pointer. Unscaled time keeps moving even when the time
  // scale is 0.
  input_.SetClock(&time_.unscaledTime);
  world_->onObjectDestroyed.Add([this](GameObject& o) { eventSystem_->Forget(o); });
}

Engine::~Engine() {
  Engine* outer = current;
  // Callbacks run during destruction may ask for Current(), which must be the engine being
  // destroyed.
  current = this;
  // Objects go first, while every service their callbacks may use still exists.
  world_->DestroyAll();
  tasks_->StopAll();
  // Comes before the services are cleared, so queued work that uses one still finds it.
  mainThread_.Drain();
  services_.clear();
  // If B was created while A was current, destroying B makes A current again. If some other engine
  // was current, it stays so.
  current = outer == this ? previous_ : outer;
}

const TextMetrics& Engine::textMetrics() const {
  return textMetrics_ ? *textMetrics_ : Text::DefaultMetrics();
}

void Engine::LoadSceneNow(int buildIndex) {
  scenes_.LoadScene(buildIndex);
  // Applies the load at once instead of leaving it for the end of the next Step.
  scenes_.ApplyPendingLoad(*world_);
}

void Engine::Step(double dt) {
  Engine* outer = current;
  current = this;
  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(dt);
  // With dt 0.02 and a scale of 0.5, deltaTime is 0.01 and time grows by 0.01, while unscaledTime
  // grows by 0.02.
  time_.deltaTime = static_cast<float>(dt * time_.timeScale);
  time_.time += dt * time_.timeScale;
  time_.unscaledTime += dt;

  if (options_.synchronousNetwork) {
    for (auto& wait : synchronousWaits_)
      wait();
    // Waiting before the drain below lets answers that arrive meanwhile be handled in this same
    // frame.
    http_->WaitForWorkers(60);
  }
  mainThread_.Drain();
  input_.BeginFrame([this](const InputEvent& e) { eventSystem_->Handle(e); });
  world_->RunStarts();
  world_->RunUpdates(time_.deltaTime);
  tasks_->Tick();
  for (auto& stage : lateStages_)
    stage(time_.deltaTime);
  world_->FlushDestroyed();
  scenes_.ApplyPendingLoad(*world_);
  // Runs after scene loads, so a scene loaded in this frame is laid out before it is drawn.
  for (LayoutGroup* group : layoutGroups_)
    group->ApplyLayout();
  for (auto& stage : endStages_)
    stage();
  if (!presentClock_.external()) presentClock_.Presented(time_.frameCount, time_.unscaledTime);
  // After a save at 10 with a 1 second interval, the next comes at 11 or later. Without changes
  // lastAutosave_ stays put, so a change after a long quiet spell is saved in the same frame.
  if (options_.autosaveSeconds > 0 && prefs_->dirty() &&
      time_.unscaledTime - lastAutosave_ >= options_.autosaveSeconds) {
    lastAutosave_ = time_.unscaledTime;
    prefs_->Save();
  }
  current = outer;
}

namespace Time {
float deltaTime() {
  return Engine::Current()->time().deltaTime;
}
double time() {
  return Engine::Current()->time().time;
}
double unscaledTime() {
  return Engine::Current()->time().unscaledTime;
}
std::int64_t frameCount() {
  return Engine::Current()->time().frameCount;
}
float timeScale() {
  return Engine::Current()->time().timeScale;
}
void SetTimeScale(float scale) {
  // Counts from the next Step; the running frame's deltaTime is already computed.
  Engine::Current()->time().timeScale = scale;
}
}  // namespace Time

namespace Application {
int targetFrameRate() {
  return Engine::Current()->time().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
  // Just stores the value; Step does not pace itself by it.
  Engine::Current()->time().targetFrameRate = fps;
}
}  // namespace Application

}  // namespace engine
