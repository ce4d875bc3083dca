// The progress view over a long history: 10,000 stored games (20 trials each). The query runs on
// the history's worker; the main thread only pays for the frame that applies its answer, which
// must stay well inside a 10 ms frame at 100 frames a second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "data/db_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "history/history_store.h"
#include "history/progress_view.h"
#include "scenes/scenes.h"
#include "services/background_queue.h"
#include "tween/shortcuts.h"

namespace {

constexpr int kStoredGames = 10000;

const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() /
             ("tintrix-progress-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    tintrix::HistoryStore store(d / "history.db");
    store.Open();
    tintrix::GameRecord game;
    game.colorNames = {{0, "Red"}, {1, "Blue"}, {2, "Green"}};
    for (int t = 0; t < 20; ++t) {
      tintrix::Trial trial;
      trial.wordId = t % 3;
      trial.inkId = (t / 3) % 3;
      trial.congruent = trial.wordId == trial.inkId;
      trial.correct = t % 4 != 0;
      trial.reactionMs = 400 + 10 * t;
      game.trials.push_back(trial);
    }
    for (int i = 0; i < kStoredGames; ++i) {
      game.mode = static_cast<tintrix::GameMode>(i % 3);
      game.score = 20 + i % 17;
      game.figures = tintrix::Summarize(game.trials);
      store.SaveGame(game);
    }
    return d;
  }();
  return dir;
}

engine::Engine::Options Options() {
  engine::Engine::Options o;
  o.seed = 1;
  o.echoLog = false;
  o.httpWorkers = 1;
  o.autosaveSeconds = 0;
  o.dataDir = Folder();
  return o;
}

// The worker's part: the last 30 games of one mode out of 10,000.
void BM_QueryLast30Of10000(benchmark::State& state) {
  tintrix::HistoryStore store(Folder() / "history.db");
  store.Open();
  int mode = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.RecentGames(static_cast<tintrix::GameMode>(mode), 30));
    mode = (mode + 1) % 3;
  }
}
BENCHMARK(BM_QueryLast30Of10000)->Unit(benchmark::kMicrosecond);

// The main thread's part: the frame in which a mode's games arrive and the charts are redrawn
// (the wait for the worker is outside the timing, as it is outside any frame).
void BM_FrameThatOpensTheView(benchmark::State& state) {
  engine::Engine e(Options());
  tween::Install(e);
  scenes::RegisterScenes(e);
  e.world()
      .CreateObject("DBManager")
      .AddComponent<tintrix::DBManager>()
      .UpdatePlayerData("Id_1", 0, "Bench", 0, 1, 99999);
  e.LoadSceneNow(1);
  e.Step(0.01);
  auto* view = e.world().FindComponent<tintrix::ProgressView>();
  view->Open();
  int mode = 0;
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    view->ShowMode(mode);
    mode = (mode + 1) % 3;
    services::BackgroundQueue::Get().WaitIdle();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    e.Step(0.01);
    worst = std::max(
        worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count());
  }
  state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_FrameThatOpensTheView)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Folder());
  return 0;
}
