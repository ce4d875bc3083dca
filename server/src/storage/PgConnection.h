#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "storage/Connection.h"

struct pg_conn;
struct pg_result;

namespace tintrix::server {

class Logger;

// A libpq connection with synchronous commit, so a commit that returned is durable.
class PgConnection : public Connection {
 public:
  PgConnection(const std::string& uri, const Logger& logger);
  ~PgConnection() override;

  Dialect GetDialect() const override { return Dialect::Postgres; }
  void ExecuteScript(std::string_view sql) override;
  Rows Query(std::string_view sql, std::span<const Value> params) override;
  std::int64_t Execute(std::string_view sql, std::span<const Value> params) override;
  bool Healthy() const override;
  void BeginWrite() override { ExecuteScript("BEGIN"); }
  void BeginSnapshot() override { ExecuteScript("BEGIN ISOLATION LEVEL REPEATABLE READ"); }

 private:
  struct ConnCloser {
    void operator()(pg_conn* conn) const;
  };
  struct ResultClearer {
    void operator()(pg_result* result) const;
  };
  using ResultPtr = std::unique_ptr<pg_result, ResultClearer>;

  ResultPtr Run(std::string_view sql, std::span<const Value> params);
  [[noreturn]] void Fail(std::string_view what, const pg_result* result) const;

  std::unique_ptr<pg_conn, ConnCloser> conn_;
  const Logger* logger_;
  // Prepared statement names by SQL text and parameter kinds.
  std::unordered_map<std::string, std::string> prepared_;
};

}  // namespace tintrix::server
