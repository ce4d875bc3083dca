// Cost of a steady frame of the online screens and the heap allocations it makes: the
// leaderboard canvas with fifteen rows, and a house interstitial over a game.
#include <benchmark/benchmark.h>

#include "data/db_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "game_bench_setup.h"
#include "leaderboards/leaderboard_cell.h"
#include "leaderboards/leaderboard_manager.h"
#include "malloc_counter.h"
#include "scenes/scenes.h"
#include "services/house_ad_view.h"
#include "services/leaderboard_client.h"
#include "shell/game_manager.h"
#include "shell/panel_manager.h"
#include "tween/shortcuts.h"

namespace {
// Allocations of the benchmark's thread while a benchmark runs, counted at malloc.
steady::MallocCounter counter;

using bench::EnterGameScene;
using bench::Quiet;

void Measure(benchmark::State& state, engine::Engine& e) {
  counter.Arm(false);
  for (auto _ : state)
    e.Step(0.01);
  state.counters["allocations_per_frame"] =
      static_cast<double>(counter.Disarm()) / static_cast<double>(state.iterations());
}

// The speed board open with fifteen rows filled as a load fills them; nothing loading.
void BM_LeaderboardFrameWithFifteenRows(benchmark::State& state) {
  engine::Engine e(Quiet());
  EnterGameScene(e);
  tintrix::PanelManager::Instance->SetCanvasState("Leaderboard");
  tintrix::LeaderboardManager& boards = *tintrix::GameManager::Instance->leaderboardManager;
  for (int i = 0; i < 15; ++i) {
    engine::GameObject& row = e.world().Instantiate(boards.LCell, boards.LevelRankingParent);
    services::LeaderboardEntry entry;
    entry.Username = "Player_" + std::to_string(i);
    entry.Score = 30 + i;
    entry.Extra = std::to_string(i % 14);
    entry.Rank = i + 1;
    row.GetComponent<tintrix::LeaderboardCell>()->UpdateLeaderboardCell(entry, 0);
  }
  for (int i = 0; i < 100; ++i)
    e.Step(0.01);  // past the slide-in and the rows' first fit
  Measure(state, e);
}
BENCHMARK(BM_LeaderboardFrameWithFifteenRows);

// A house interstitial over a Practice game; the game stands still behind it.
void BM_InterstitialFrame(benchmark::State& state) {
  engine::Engine e(Quiet());
  EnterGameScene(e);
  tintrix::GameManager::Instance->SetGameplayMode(0);
  for (int i = 0; i < 100; ++i)
    e.Step(0.01);
  services::HouseCreative creative;
  creative.id = "speed-mode";
  creative.title = "How fast can you read the ink?";
  creative.text = "Race the clock in Speed mode and beat your best time.";
  creative.callToAction = "Play Speed";
  creative.durationSeconds = 1e6;
  creative.closableAfterSeconds = 1e6;
  services::HouseAdView::Open(creative, {}, {}, nullptr);
  for (int i = 0; i < 10; ++i)
    e.Step(0.01);
  Measure(state, e);
}
BENCHMARK(BM_InterstitialFrame);

}  // namespace

BENCHMARK_MAIN();
