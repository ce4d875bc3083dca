#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "storage/Row.h"

namespace tintrix::server {

enum class Dialect { Sqlite, Postgres };

// One database connection, used by one thread at a time. Statements are written once for
// both dialects with $1..$n placeholders; values are always bound, never spliced into SQL.
class Connection {
 public:
  virtual ~Connection() = default;

  virtual Dialect GetDialect() const = 0;
  // Runs statements without parameters (schema scripts, transaction control).
  virtual void ExecuteScript(std::string_view sql) = 0;
  virtual Rows Query(std::string_view sql, std::span<const Value> params) = 0;
  // Returns the number of rows changed.
  virtual std::int64_t Execute(std::string_view sql, std::span<const Value> params) = 0;
  virtual bool Healthy() const = 0;

  // A write transaction; on SQLite it takes the write lock at once so concurrent writers
  // queue instead of failing later.
  virtual void BeginWrite() = 0;
  // A read transaction that sees one snapshot for all its statements.
  virtual void BeginSnapshot() = 0;
  void Commit() { ExecuteScript("COMMIT"); }
  void Rollback() { ExecuteScript("ROLLBACK"); }

  Rows Query(std::string_view sql, std::initializer_list<Value> params = {}) {
    return Query(sql, std::span<const Value>(params.begin(), params.size()));
  }
  std::int64_t Execute(std::string_view sql, std::initializer_list<Value> params = {}) {
    return Execute(sql, std::span<const Value>(params.begin(), params.size()));
  }
};

}  // namespace tintrix::server
