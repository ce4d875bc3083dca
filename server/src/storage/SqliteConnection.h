/*
 * Runs SQL on one SQLite handle and keeps each prepared statement for reuse under its SQL text.
 * Query and Execute both go through Prepare, which finds or compiles the statement and binds the
 * parameters. Under synchronous=NORMAL a commit returns before the WAL is synced; Store syncs it
 * before it answers callers.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "storage/Connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tintrix::server {

// SQLite in WAL mode with full fsync at every commit: a commit that returned is on disk.
class SqliteConnection : public Connection {
 public:
  enum class Mode { ReadWrite, ReadOnly };
  SqliteConnection(const std::string& path, Mode mode);
  ~SqliteConnection() override;

  Dialect GetDialect() const override { return Dialect::Sqlite; }
  void ExecuteScript(std::string_view sql) override;
  Rows Query(std::string_view sql, std::span<const Value> params) override;
  std::int64_t Execute(std::string_view sql, std::span<const Value> params) override;
  // Nothing is deferred here: onRows runs before this returns, and a failing statement throws at
  // once.
  void QueryLater(std::string_view sql, std::span<const Value> params,
                  std::function<void(Rows)> onRows) override {
    Rows rows = Query(sql, params);
    if (onRows) onRows(std::move(rows));
  }
  bool Healthy() const override { return true; }
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
  // not midway through the transaction.
  void BeginWrite() override { ExecuteScript("BEGIN IMMEDIATE"); }
  // A plain BEGIN is deferred: the snapshot is fixed by the first read, not by this call.
  void BeginSnapshot() override { ExecuteScript("BEGIN"); }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  // The cache keeps ownership of the returned statement, so callers must not finalize it.
  sqlite3_stmt* Prepare(std::string_view sql, std::span<const Value> params);
  [[noreturn]] void Fail(std::string_view what, sqlite3_stmt* statement = nullptr) const;

  // Looked up by the SQL text without copying it.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  std::unique_ptr<sqlite3, DbCloser> db_;
  std::unordered_map<std::string, StatementPtr, TextHash, std::equal_to<>> statements_;
};

}  // namespace tintrix::server
