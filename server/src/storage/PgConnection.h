#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/Connection.h"

struct pg_conn;
struct pg_result;

namespace tintrix::server {

class Logger;

// A libpq connection with synchronous commit, so a commit that returned is durable.
// Statements that need no answer yet (BEGIN, QueryLater) wait and go out in one pipeline with
// the next statement that does, so a transaction costs as few round trips as its answers need.
class PgConnection : public Connection {
 public:
  PgConnection(const std::string& uri, const Logger& logger);
  ~PgConnection() override;

  Dialect GetDialect() const override { return Dialect::Postgres; }
  void ExecuteScript(std::string_view sql) override;
  Rows Query(std::string_view sql, std::span<const Value> params) override;
  std::int64_t Execute(std::string_view sql, std::span<const Value> params) override;
  void QueryLater(std::string_view sql, std::span<const Value> params,
                  std::function<void(Rows)> onRows) override;
  bool Healthy() const override;
  void BeginWrite() override { waiting_.push_back(Plain("BEGIN")); }
  void BeginSnapshot() override {
    waiting_.push_back(Plain("BEGIN ISOLATION LEVEL REPEATABLE READ"));
  }
  void Commit() override;
  void Rollback() override;

 private:
  struct ConnCloser {
    void operator()(pg_conn* conn) const;
  };
  struct ResultClearer {
    void operator()(pg_result* result) const;
  };
  using ResultPtr = std::unique_ptr<pg_result, ResultClearer>;

  // A statement ready to send: a prepared one with its parameters as text, or, without a
  // name, SQL that takes no parameters.
  struct Statement {
    std::string name;
    std::string sql;
    std::vector<std::string> texts;
    std::vector<bool> nulls;
    std::function<void(Rows)> onRows;
  };

  static Statement Plain(std::string_view sql);
  Statement Bind(std::string_view sql, std::span<const Value> params);
  // Sends the waiting statements and `last` in one round trip; returns last's result.
  ResultPtr Send(Statement last);
  // Sends the waiting statements in one round trip, hands each its rows; returns the results.
  std::vector<ResultPtr> SendWaiting();
  std::vector<ResultPtr> RunPipeline(std::vector<Statement>& trip);
  ResultPtr RunAlone(const Statement& statement);
  bool Connected() const;
  [[noreturn]] void Fail(std::string_view what, const pg_result* result) const;

  std::unique_ptr<pg_conn, ConnCloser> conn_;
  const Logger* logger_;
  // Prepared statement names by SQL text and parameter kinds.
  std::unordered_map<std::string, std::string> prepared_;
  std::vector<Statement> waiting_;
};

}  // namespace tintrix::server
