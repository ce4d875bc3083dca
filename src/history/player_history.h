#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/single_instance.h"
#include "history/history_store.h"

namespace tintrix {

class TrialRecorder;

// The player's history of games: each finished game is stored in one transaction on a worker,
// and reads (the progress chart, the export) come back on the main thread in a later frame.
class PlayerHistory : public engine::Component, public engine::SingleInstance<PlayerHistory> {
  ENGINE_COMPONENT(PlayerHistory, engine::Component)
 public:
  static constexpr const char* kFileName = "history.db";

  TrialRecorder* recorder = nullptr;  // hands over each finished game

  void Save(const GameRecord& game);
  // The last `limit` games of `mode`, oldest first.
  void LoadRecent(GameMode mode, int limit, std::function<void(std::vector<StoredGame>)> done);
  // Writes games.csv and trials.csv into the data folder; `done(paths, error)`.
  void Export(std::function<void(std::vector<std::string> paths, std::string error)> done);
  // The account is gone: so is its history.
  void DeleteAll();

  int storedGames() const { return storedGames_; }

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Runs `work` with the store on the worker, then `then` on the main thread while this lives.
  void Run(std::function<void(HistoryStore&)> work, std::function<void()> then);

  std::shared_ptr<HistoryStore> store_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  int storedGames_ = 0;
  int savedThisRun_ = 0;
  int failedSaves_ = 0;
  std::string lastExport_;
};

}  // namespace tintrix
