/*
 * Keeps finished games and their trials in SQLite and writes them out as CSV. Open has to succeed
 * before the other calls do anything useful: they share one connection, and while it is null they
 * report failure or return nothing. Saving puts a game row and its trial rows into one
 * transaction, linked by the row id SQLite assigns. Reading and exporting step through prepared
 * statements held by a small RAII wrapper, which keeps an SQL NULL apart from zero. Errors come
 * back as return values or text, not as exceptions thrown here.
 */
#include "history/history_store.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "history/csv.h"

namespace tintrix {

namespace {

// Run at each opening, so every statement must tolerate tables that already exist. INTEGER PRIMARY
// KEY makes id the rowid, which SaveGame relies on to link trials to their game. The index on
// (mode, id) matches the filter and order of RecentGames. Columns without NOT NULL hold figures a
// game or trial may lack. The cascade works just on connections with foreign_keys switched on, as
// OpenFile does.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS games (
  id INTEGER PRIMARY KEY,
  mode INTEGER NOT NULL,
  ended_at INTEGER NOT NULL,
  score INTEGER NOT NULL,
  exact_seconds REAL,
  questions INTEGER NOT NULL,
  correct INTEGER NOT NULL,
  mean_reaction_ms REAL,
  congruent_ms REAL,
  incongruent_ms REAL,
  interference_ms REAL
);
CREATE INDEX IF NOT EXISTS games_by_mode ON games (mode, id);
CREATE TABLE IF NOT EXISTS trials (
  game_id INTEGER NOT NULL REFERENCES games (id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  instruction TEXT NOT NULL,
  word TEXT NOT NULL,
  ink TEXT NOT NULL,
  congruent INTEGER NOT NULL,
  color_count INTEGER NOT NULL,
  answer TEXT,
  correct INTEGER NOT NULL,
  timed_out INTEGER NOT NULL,
  reaction_ms REAL,
  PRIMARY KEY (game_id, seq)
);
)sql";

// A prepared statement, finalised when it goes.
class Statement {
 public:
  // If the SQL can't be prepared s_ stays null, so callers test ok() before they step. Finalising
  // a null statement does nothing, so the destructor needs no test.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return s_ != nullptr; }
  sqlite3_stmt* get() { return s_; }
  void Bind(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
  void Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once. SaveGame passes temporaries that are
    // gone before Step runs, so a pointer to them would dangle.
    sqlite3_bind_text(s_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void Bind(int i, std::optional<double> v) {
    if (v) {
      sqlite3_bind_double(s_, i, *v);
    } else {
      sqlite3_bind_null(s_, i);
    }
  }
  void BindNull(int i) { sqlite3_bind_null(s_, i); }
  int Step() { return sqlite3_step(s_); }
  void Reset() {
    // A statement that has been stepped must be reset before it takes new values. The reset alone
    // keeps the old bindings, so they are cleared too and no value carries over from the previous
    // row.
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  std::optional<double> Real(int i) {
    // sqlite3_column_double gives 0.0 for NULL, so the type is asked first; otherwise a missing
    // figure would read as a real zero.
    if (sqlite3_column_type(s_, i) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(s_, i);
  }
  std::int64_t Int(int i) { return sqlite3_column_int64(s_, i); }
  std::string Text(int i) {
    const unsigned char* t = sqlite3_column_text(s_, i);
    // SQLite returns a null pointer for a NULL column, and a std::string must not be built from
    // one.
    return t != nullptr ? reinterpret_cast<const char*>(t) : "";
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// Looks the id up in the names that came with the game. An id without an entry is stored as its
// number, so 7 becomes "7" and the trial is still kept.
std::string NameOf(const GameRecord& game, std::int32_t id) {
  for (const auto& [entry, name] : game.colorNames) {
    if (entry == id) return name;
  }
  return std::to_string(id);
}

// A missing value becomes an empty CSV cell, distinct from zero: with one decimal, 612.34 gives
// "612.3" and no value gives "".
std::string Number(std::optional<double> v, int decimals) {
  if (!v) return "";
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, *v);
  return buffer;
}

// Formats in UTC, which is what the closing Z states; 0 gives 1970-01-01T00:00:00Z.
std::string IsoTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer;
}

std::string Seconds() {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count());
}

}  // namespace

HistoryStore::HistoryStore(std::filesystem::path file) : file_(std::move(file)) {}

HistoryStore::~HistoryStore() {
  Close();
}

void HistoryStore::Close() {
  // OpenFile can call Close while its check statement is still alive. sqlite3_close_v2 accepts
  // that and frees the connection once the statement is finalised, where plain sqlite3_close would
  // refuse as busy.
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool HistoryStore::Exec(const char* sql) {
  return db_ != nullptr && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool HistoryStore::OpenFile() {
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    Close();
    return false;
  }
  // A lock held by another connection is waited for, up to two seconds, before a statement fails
  // as busy.
  sqlite3_busy_timeout(db_, 2000);
  // WAL: a kill mid-write leaves every committed game whole; NORMAL syncs at checkpoints, which
  // survives the app dying (not the power failing between a commit and its checkpoint).
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
      !Exec("PRAGMA foreign_keys=ON")) {
    Close();
    return false;
  }
  // quick_check answers with a single row "ok" for a sound file and with descriptions of the
  // problems otherwise, so the first row is enough. It runs before the schema so that nothing is
  // created in a damaged file.
  Statement check(db_, "PRAGMA quick_check");
  if (!check.ok() || check.Step() != SQLITE_ROW || check.Text(0) != "ok") {
    Close();
    return false;
  }
  if (!Exec(kSchema)) {
    Close();
    return false;
  }
  return true;
}

// Makes two attempts: the file as it is, then a fresh one after the old files are moved away. The
// result is that of the last attempt, and note_ is filled whenever the second was needed.
bool HistoryStore::Open() {
  note_.clear();
  if (OpenFile()) return true;
  // Keep the damaged file (and its journal) for inspection and start a new history.
  const std::string suffix = ".corrupt-" + Seconds();
  std::error_code ec;
  // The side files have to move too, or SQLite would find an old journal beside the new database.
  // The suffix goes before "-wal" and "-shm" because SQLite finds those files by adding to the
  // database name: history.db-wal becomes history.db.corrupt-N-wal, which still belongs to
  // history.db.corrupt-N.
  for (const char* part : {"", "-wal", "-shm"}) {
    std::filesystem::path from = file_;
    from += part;
    if (!std::filesystem::exists(from, ec)) continue;
    std::filesystem::path to = file_;
    to += suffix;
    to += part;
    std::filesystem::rename(from, to, ec);
  }
  note_ = "The history file " + file_.filename().string() + " could not be read; it was kept as " +
          file_.filename().string() + suffix + " and a new history begins";
  return OpenFile();
}

bool HistoryStore::SaveGame(const GameRecord& game) {
  // IMMEDIATE takes the write lock at the start, so a busy database is noticed here, before any
  // row is written and with nothing to roll back.
  if (db_ == nullptr || !Exec("BEGIN IMMEDIATE")) return false;
  Statement g(db_,
              "INSERT INTO games (mode, ended_at, score, exact_seconds, questions, correct, "
              "mean_reaction_ms, congruent_ms, incongruent_ms, interference_ms) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // From here on good carries the first failure forward: later steps are skipped and control falls
  // through to the rollback.
  bool good = g.ok();
  if (good) {
    g.Bind(1, static_cast<std::int64_t>(game.mode));
    g.Bind(2, game.endedAt);
    g.Bind(3, game.score);
    g.Bind(4, game.exactSeconds);
    g.Bind(5, game.questions);
    g.Bind(6, game.correct);
    g.Bind(7, game.figures.meanCorrectMs);
    g.Bind(8, game.figures.congruentMs);
    g.Bind(9, game.figures.incongruentMs);
    g.Bind(10, game.figures.interferenceMs);
    good = g.Step() == SQLITE_DONE;
  }
  // Read before the loop, because each trial insert changes the last rowid. After a failed game
  // insert the value means nothing, but then good is false and it goes unused.
  const std::int64_t id = sqlite3_last_insert_rowid(db_);
  Statement t(db_,
              "INSERT INTO trials (game_id, seq, instruction, word, ink, congruent, color_count, "
              "answer, correct, timed_out, reaction_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  good = good && t.ok();
  for (std::size_t i = 0; good && i < game.trials.size(); ++i) {
    const Trial& trial = game.trials[i];
    t.Reset();
    t.Bind(1, id);
    // Trials are numbered from 1 in the order played; with game_id this forms the primary key.
    t.Bind(2, static_cast<std::int64_t>(i + 1));
    t.Bind(3, std::string(ToString(trial.instruction)));
    t.Bind(4, NameOf(game, trial.wordId));
    t.Bind(5, NameOf(game, trial.inkId));
    t.Bind(6, trial.congruent ? 1 : 0);
    t.Bind(7, trial.colorCount);
    // A timed-out trial has no answer, so NULL is stored and answerId isn't looked up.
    if (trial.timedOut) {
      t.BindNull(8);
    } else {
      t.Bind(8, NameOf(game, trial.answerId));
    }
    t.Bind(9, trial.correct ? 1 : 0);
    t.Bind(10, trial.timedOut ? 1 : 0);
    t.Bind(11, trial.reactionMs);
    good = t.Step() == SQLITE_DONE;
  }
  // A COMMIT that fails also goes on to the rollback, so true is returned just for a game that was
  // committed.
  if (good && Exec("COMMIT")) return true;
  Exec("ROLLBACK");
  return false;
}

// Recency follows id, the order of saving, rather than ended_at. SQLite reads a negative limit as
// no limit.
std::vector<StoredGame> HistoryStore::RecentGames(GameMode mode, int limit) {
  std::vector<StoredGame> games;
  if (db_ == nullptr) return games;
  Statement s(db_,
              "SELECT id, mode, ended_at, score, exact_seconds, questions, correct, "
              "mean_reaction_ms, interference_ms FROM games WHERE mode = ? "
              "ORDER BY id DESC LIMIT ?");
  if (!s.ok()) return games;
  s.Bind(1, static_cast<std::int64_t>(mode));
  s.Bind(2, static_cast<std::int64_t>(limit));
  while (s.Step() == SQLITE_ROW) {
    StoredGame g;
    g.id = s.Int(0);
    g.mode = static_cast<GameMode>(s.Int(1));
    g.endedAt = s.Int(2);
    g.score = static_cast<int>(s.Int(3));
    g.exactSeconds = s.Real(4);
    g.questions = static_cast<int>(s.Int(5));
    g.correct = static_cast<int>(s.Int(6));
    g.meanReactionMs = s.Real(7);
    g.interferenceMs = s.Real(8);
    games.push_back(g);
  }
  // The query has to run newest first for LIMIT to keep the latest games, so the rows are turned
  // round here: with ids 1 to 5 and a limit of 3, it reads 5, 4, 3 and returns 3, 4, 5.
  return {games.rbegin(), games.rend()};
}

int HistoryStore::GameCount() {
  if (db_ == nullptr) return 0;
  Statement s(db_, "SELECT COUNT(*) FROM games");
  // Zero stands for an empty history and for a failed query alike.
  return s.ok() && s.Step() == SQLITE_ROW ? static_cast<int>(s.Int(0)) : 0;
}

bool HistoryStore::DeleteAll() {
  // Trials are deleted before the games they refer to, so no foreign key is left pointing at a
  // missing row.
  return Exec("BEGIN IMMEDIATE; DELETE FROM trials; DELETE FROM games; COMMIT");
}

bool HistoryStore::ExportCsv(const std::filesystem::path& gamesFile,
                             const std::filesystem::path& trialsFile, std::string& error) {
  if (db_ == nullptr) {
    error = "no history";
    return false;
  }
  // Written beside the target and renamed into place, so a failed export leaves no half file.
  auto write = [&](const std::filesystem::path& target, const std::vector<std::string>& header,
                   const char* sql, int columns, auto&& row) {
    std::filesystem::path temp = target;
    temp += ".part";
    {
      // The inner block closes the stream before the rename. Binary mode keeps the CRLF of
      // CsvRecord from being translated.
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (!out) {
        error = "cannot write " + target.filename().string();
        return false;
      }
      out << CsvRecord(header);
      Statement s(db_, sql);
      if (!s.ok()) {
        error = sqlite3_errmsg(db_);
        return false;
      }
      // One vector serves all rows, so the row callback must set each of its columns; one it
      // skipped would repeat the previous row's value.
      std::vector<std::string> fields(static_cast<std::size_t>(columns));
      while (s.Step() == SQLITE_ROW) {
        row(s, fields);
        out << CsvRecord(fields);
      }
      // Flushing brings out write errors still hidden in the buffer, such as a full disk, before
      // the file takes the target's place.
      out.flush();
      if (!out) {
        error = "cannot write " + target.filename().string();
        return false;
      }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) error = "cannot write " + target.filename().string();
    return !ec;
  };
  // Header, SELECT list and callback indexes must stay in the same order, and the count must match
  // them. The games file is complete before the trials file is begun.
  const bool games = write(
      gamesFile,
      {"game_id", "mode", "ended_at", "score", "exact_seconds", "questions", "correct",
       "mean_reaction_ms", "congruent_ms", "incongruent_ms", "interference_ms"},
      "SELECT id, mode, ended_at, score, exact_seconds, questions, correct, mean_reaction_ms, "
      "congruent_ms, incongruent_ms, interference_ms FROM games ORDER BY id",
      11, [](Statement& s, std::vector<std::string>& f) {
        f[0] = std::to_string(s.Int(0));
        f[1] = std::string(ToString(static_cast<GameMode>(s.Int(1))));
        f[2] = IsoTime(s.Int(2));
        f[3] = std::to_string(s.Int(3));
        f[4] = Number(s.Real(4), 2);
        f[5] = std::to_string(s.Int(5));
        f[6] = std::to_string(s.Int(6));
        // Columns 7 to 10 are the four millisecond figures, written with one decimal; seconds
        // above get two.
        for (int i = 7; i < 11; ++i)
          f[static_cast<std::size_t>(i)] = Number(s.Real(i), 1);
      });
  if (!games) return false;
  return write(trialsFile,
               {"game_id", "trial", "mode", "instruction", "word", "ink", "congruent",
                "colour_count", "answer", "correct", "timed_out", "reaction_ms"},
               "SELECT t.game_id, t.seq, g.mode, t.instruction, t.word, t.ink, t.congruent, "
               "t.color_count, t.answer, t.correct, t.timed_out, t.reaction_ms "
               "FROM trials t JOIN games g ON g.id = t.game_id ORDER BY t.game_id, t.seq",
               12, [](Statement& s, std::vector<std::string>& f) {
                 // The mode comes from the join, since trials don't store it.
                 f[0] = std::to_string(s.Int(0));
                 f[1] = std::to_string(s.Int(1));
                 f[2] = std::string(ToString(static_cast<GameMode>(s.Int(2))));
                 f[3] = s.Text(3);
                 f[4] = s.Text(4);
                 f[5] = s.Text(5);
                 f[6] = s.Int(6) != 0 ? "1" : "0";
                 f[7] = std::to_string(s.Int(7));
                 // The NULL answer of a timed-out trial becomes an empty cell.
                 f[8] = s.Text(8);
                 f[9] = s.Int(9) != 0 ? "1" : "0";
                 f[10] = s.Int(10) != 0 ? "1" : "0";
                 f[11] = Number(s.Real(11), 1);
               });
}

}  // namespace tintrix
