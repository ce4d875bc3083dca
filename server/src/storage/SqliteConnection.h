#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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
  bool Healthy() const override { return true; }
  void BeginWrite() override { ExecuteScript("BEGIN IMMEDIATE"); }
  void BeginSnapshot() override { ExecuteScript("BEGIN"); }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  sqlite3_stmt* Prepare(std::string_view sql, std::span<const Value> params);
  [[noreturn]] void Fail(std::string_view what) const;

  std::unique_ptr<sqlite3, DbCloser> db_;
  std::unordered_map<std::string, StatementPtr> statements_;
};

}  // namespace tintrix::server
