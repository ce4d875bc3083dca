/*
 * Connects the game on the main thread to the SQLite store on a background worker. Each request
 * goes through Run as a pair of functions: the first uses the store on the worker and leaves its
 * result in a shared object, the second picks it up on the main thread and updates counters or
 * calls the caller back. The counters are therefore changed on the main thread alone. Awake must
 * come first, as it creates the store and queues its opening.
 */
#include "history/player_history.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "gameplay/trial_recorder.h"
#include "services/background_queue.h"

namespace tintrix {

void PlayerHistory::Awake() {
  if (!ClaimInstance()) return;
  const std::filesystem::path dir = engine::Engine::Current()->platform().dataDir;
  // Without a data folder (tests) the history lives in memory.
  store_ = std::make_shared<HistoryStore>(dir.empty() ? std::filesystem::path(":memory:")
                                                      : dir / kFileName);
  // The callback holds a raw this, which is why OnDestroy clears it.
  if (recorder != nullptr) recorder->onGameFinished = [this](const GameRecord& g) { Save(g); };
  // Both functions outlive this call, so results travel in shared objects rather than in locals.
  auto count = std::make_shared<int>(0);
  auto note = std::make_shared<std::string>();
  Run(
      [count, note](HistoryStore& s) {
        s.Open();
        *note = s.note();
        *count = s.GameCount();
      },
      [this, count, note] {
        storedGames_ = *count;
        if (!note->empty()) engine::Debug::LogWarning(*note);
        if (!store_->ok()) engine::Debug::LogError("The history could not be opened");
      });
}

void PlayerHistory::OnDestroy() {
  ReleaseInstance();
  if (recorder != nullptr) recorder->onGameFinished = nullptr;
}

// The worker's function holds its own share of the store, so queued work such as a save can still
// finish after the component is destroyed. The follow-up may touch this, so it runs just while
// alive_ exists; the weak pointer can be tested without touching the component.
void PlayerHistory::Run(std::function<void(HistoryStore&)> work, std::function<void()> then) {
  std::weak_ptr<int> alive = alive_;
  services::BackgroundQueue::Get().Run([store = store_, work = std::move(work)] { work(*store); },
                                       [alive, then = std::move(then)] {
                                         if (!alive.expired() && then) then();
                                       });
}

void PlayerHistory::Save(const GameRecord& game) {
  auto saved = std::make_shared<bool>(false);
  // The game is captured by value, because the caller's reference may be gone when the worker gets
  // to it.
  Run([game, saved](HistoryStore& s) { *saved = s.SaveGame(game); },
      [this, saved] {
        if (*saved) {
          ++storedGames_;
          ++savedThisRun_;
        } else {
          ++failedSaves_;
          engine::Debug::LogError("A finished game could not be added to the history");
        }
      });
}

// If the component is destroyed before the result arrives, done isn't called.
void PlayerHistory::LoadRecent(GameMode mode, int limit,
                               std::function<void(std::vector<StoredGame>)> done) {
  auto games = std::make_shared<std::vector<StoredGame>>();
  Run([games, mode, limit](HistoryStore& s) { *games = s.RecentGames(mode, limit); },
      [games, done = std::move(done)] {
        if (done) done(std::move(*games));
      });
}

void PlayerHistory::Export(
    std::function<void(std::vector<std::string> paths, std::string error)> done) {
  const std::filesystem::path dir = engine::Engine::Current()->platform().dataDir;
  auto error = std::make_shared<std::string>();
  const std::filesystem::path games = dir / "tintrix-games.csv";
  const std::filesystem::path trials = dir / "tintrix-trials.csv";
  Run(
      [error, games, trials](HistoryStore& s) {
        // An empty error means success in the follow-up, so a failure without a message is given
        // one.
        if (!s.ExportCsv(games, trials, *error) && error->empty()) *error = "export failed";
      },
      [this, error, games, trials, done = std::move(done)] {
        lastExport_ = error->empty() ? games.string() : "";
        if (done) {
          // The paths are handed over just when both files were written; otherwise the list is
          // empty and error says why.
          done(error->empty() ? std::vector<std::string>{games.string(), trials.string()}
                              : std::vector<std::string>{},
               *error);
        }
      });
}

void PlayerHistory::DeleteAll() {
  auto deleted = std::make_shared<bool>(false);
  Run([deleted](HistoryStore& s) { *deleted = s.DeleteAll(); },
      [this, deleted] {
        // The count drops once the deletion has succeeded; a failed one leaves it as it was.
        if (*deleted) storedGames_ = 0;
      });
}

void PlayerHistory::Inspect(nlohmann::ordered_json& out) const {
  out["storedGames"] = storedGames_;
  out["savedThisRun"] = savedThisRun_;
  out["failedSaves"] = failedSaves_;
  out["lastExport"] = lastExport_;
}

}  // namespace tintrix
