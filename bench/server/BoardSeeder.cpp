/*
 * Tops a board up to a requested size with generated owners and scores. The current row count
 * decides where numbering resumes, and the highest stored seq where ordering resumes, so both are
 * read before the insert loop. Each batch is one write made of smaller multi-row statements; the
 * sequence, the log and the planner statistics are brought into line after the last batch.
 */
#include "BoardSeeder.h"

#include <fmt/core.h>

#include <random>
#include <stdexcept>

#include "core/Logger.h"
#include "leaderboards/LeaderboardRepository.h"
#include "storage/DatabaseUrl.h"
#include "storage/Store.h"

namespace tintrix::server::bench {
namespace {

constexpr std::int64_t kRowsPerStatement = 500;
constexpr std::int64_t kRowsPerTransaction = 50000;

// Numbers run on across rows because the values are bound from one flat list: 2 rows of 3 columns
// give ($1, $2, $3), ($4, $5, $6).
std::string Placeholders(std::int64_t rows, int columns) {
  std::string sql;
  int next = 1;
  for (std::int64_t r = 0; r < rows; ++r) {
    sql += r == 0 ? "(" : ", (";
    for (int c = 0; c < columns; ++c)
      sql += (c == 0 ? "$" : ", $") + std::to_string(next++);
    sql += ")";
  }
  return sql;
}

}  // namespace

void SeedBoard(const std::string& databaseUrl, const std::string& boardKey, bool ascending,
               std::int64_t entries) {
  const Logger quiet([](LogLevel level, std::string_view message) {
    if (level >= LogLevel::Warning) fmt::print(stderr, "seed: {}\n", message);
  });
  const auto url = DatabaseUrl::Parse(databaseUrl);
  if (!url) throw std::runtime_error("bad database url");
  auto store = Store::Open(*url, {2, 16}, quiet);
  const std::int64_t board =
      store->Write([&](Connection& db) { return entries::EnsureBoard(db, boardKey); });
  const std::int64_t existing = store->Read([&](Connection& db) {
    return db.Query("SELECT COUNT(*) FROM lb_entries WHERE board = $1", {board})[0].Int(0);
  });
  std::mt19937_64 random(42);
  std::int64_t seq = store->Read([](Connection& db) {
    return db.Query("SELECT COALESCE(MAX(seq), 0) FROM lb_entries")[0].Int(0);
  });
  // A board that already holds enough entries skips the loop. With 20000 present and 120000
  // wanted, done goes 20000, 70000, 120000.
  for (std::int64_t done = existing; done < entries;) {
    const std::int64_t batch = std::min(kRowsPerTransaction, entries - done);
    store->Write([&](Connection& db) {
      for (std::int64_t at = 0; at < batch; at += kRowsPerStatement) {
        const std::int64_t rows = std::min(kRowsPerStatement, batch - at);
        std::vector<Value> users;
        std::vector<Value> rowsOfBoard;
        for (std::int64_t r = 0; r < rows; ++r) {
          const std::string uid = fmt::format("seed{:024d}", done + at + r);
          const std::int64_t score = static_cast<std::int64_t>(random() % 1000000);
          users.insert(users.end(), {uid, std::string("anonymous"), std::int64_t{0}});
          // A descending board stores the score negated, 700 as -700, so one ascending order of
          // sort_key ranks both kinds.
          rowsOfBoard.insert(
              rowsOfBoard.end(),
              {board, uid, fmt::format("Seed_{}", done + at + r), score, std::string("0"),
               ascending ? score : -score, ++seq, std::int64_t{0}});
        }
        db.Execute("INSERT INTO users(uid, provider, created_at) VALUES " + Placeholders(rows, 3),
                   users);
        db.Execute(
            "INSERT INTO lb_entries(board, owner, name, score, extra, sort_key, seq, updated_at) "
            "VALUES " +
                Placeholders(rows, 8),
            rowsOfBoard);
      }
    });
    done += batch;
    fmt::print(stderr, "seed: {} of {} entries\r", done, entries);
  }
  // What the server's pruning does over time: the log keeps only its newest row.
  store->Write([&](Connection& db) {
    // Explicit seq values do not advance a PostgreSQL sequence; without this, nextval could hand
    // out numbers the seeded rows already use.
    if (db.GetDialect() == Dialect::Postgres) db.Query("SELECT setval('lb_seq', $1)", {seq});
    const std::int64_t newest = db.Query("SELECT COALESCE(MAX(id), 0) FROM lb_log")[0].Int(0);
    db.Execute("DELETE FROM lb_log WHERE id < $1", {newest});
    // The mark only rises: with newest at 120, a lower value becomes 119.
    db.Execute("UPDATE counters SET value = $1 WHERE name = 'lb_log_pruned' AND value < $1",
               {newest - 1});
  });
  if (url->dialect == Dialect::Postgres) {
    // PostgreSQL refuses VACUUM inside a transaction block, so it stays out of the Write above.
    store->Read([](Connection& db) { db.ExecuteScript("VACUUM ANALYZE"); });
  }
  fmt::print(stderr, "\n");
}

}  // namespace tintrix::server::bench
