#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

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

  // Runs a statement and hands its rows to onRows. On PostgreSQL the statement waits and
  // travels with the next call that needs an answer (Query, Execute, ExecuteScript, Commit),
  // so the statements of a transaction share one round trip; its error is thrown there, and
  // onRows runs only if every statement of that trip succeeded. On SQLite it runs at once.
  // onRows must not throw: it may run after the COMMIT it travelled with has succeeded.
  virtual void QueryLater(std::string_view sql, std::span<const Value> params,
                          std::function<void(Rows)> onRows) = 0;

  // A write transaction; on SQLite it takes the write lock at once so concurrent writers
  // queue instead of failing later. On PostgreSQL the BEGIN waits like QueryLater.
  virtual void BeginWrite() = 0;
  // A read transaction that sees one snapshot for all its statements.
  virtual void BeginSnapshot() = 0;
  virtual void Commit() { ExecuteScript("COMMIT"); }
  virtual void Rollback() { ExecuteScript("ROLLBACK"); }

  Rows Query(std::string_view sql, std::initializer_list<Value> params = {}) {
    return Query(sql, std::span<const Value>(params.begin(), params.size()));
  }
  std::int64_t Execute(std::string_view sql, std::initializer_list<Value> params = {}) {
    return Execute(sql, std::span<const Value>(params.begin(), params.size()));
  }
  void QueryLater(std::string_view sql, std::initializer_list<Value> params,
                  std::function<void(Rows)> onRows) {
    QueryLater(sql, std::span<const Value>(params.begin(), params.size()), std::move(onRows));
  }
};

}  // namespace tintrix::server
