#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/trial_recorder.h"

namespace tintrix {

// One stored game as the progress view and the export read it.
struct StoredGame {
  std::int64_t id = 0;
  GameMode mode = GameMode::Practice;
  std::int64_t endedAt = 0;
  int score = 0;
  std::optional<double> exactSeconds;
  int questions = 0;
  int correct = 0;
  std::optional<double> meanReactionMs;
  std::optional<double> interferenceMs;
};

// The player's games and trials in an SQLite file (WAL). Used from one thread at a time — the
// history's worker. A file that cannot be read as a database is set aside and a new one begun.
class HistoryStore {
 public:
  explicit HistoryStore(std::filesystem::path file);
  ~HistoryStore();
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  // Opens (or re-creates) the file; false when no database could be had at all.
  bool Open();
  bool ok() const { return db_ != nullptr; }
  // What happened at Open worth telling the log ("" when nothing).
  const std::string& note() const { return note_; }

  // One game and all its trials, in one transaction: either all of it is kept or none.
  bool SaveGame(const GameRecord& game);
  // The last `limit` games of `mode`, oldest first.
  std::vector<StoredGame> RecentGames(GameMode mode, int limit);
  int GameCount();
  // Writes every game and every trial as CSV; false with `error` set when a file fails.
  bool ExportCsv(const std::filesystem::path& gamesFile, const std::filesystem::path& trialsFile,
                 std::string& error);
  // Forgets every game (the account is gone).
  bool DeleteAll();

 private:
  bool OpenFile();
  bool Exec(const char* sql);
  void Close();

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::string note_;
};

}  // namespace tintrix
