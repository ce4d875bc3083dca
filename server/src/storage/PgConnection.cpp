/*
 * Talks to PostgreSQL through libpq and saves round trips by holding statements back. QueryLater
 * puts a bound statement in waiting_; the next Query, Execute or Commit goes through Send, which
 * joins it to what waits and runs them all as one pipeline trip. With nothing waiting, Send makes
 * a plain blocking call. ExecuteScript sends the queue first, and Rollback discards it. Bind
 * prepares each combination of SQL and parameter types once per connection, and failed calls end
 * in Fail, which throws StorageError.
 */
#include "storage/PgConnection.h"

#include <libpq-fe.h>

#include <charconv>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "storage/StorageError.h"

namespace tintrix::server {
namespace {

// Type OIDs from pg_type; fixed since PostgreSQL 7.
constexpr Oid kBoolOid = 16;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kTextOid = 25;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;

void ReceiveNotice(void* arg, const PGresult* result) {
  // libpq would print notices to stderr; route them to the log instead.
  const auto* logger = static_cast<const Logger*>(arg);
  std::string message = PQresultErrorMessage(result);
  while (!message.empty() && message.back() == '\n')
    message.pop_back();
  logger->Debug("postgresql: " + message);
}

Oid TypeOf(const Value& value) {
  if (std::holds_alternative<std::int64_t>(value)) return kInt8Oid;
  if (std::holds_alternative<double>(value)) return kFloat8Oid;
  if (std::holds_alternative<std::string>(value)) return kTextOid;
  return 0;  // NULL: let the server infer
}

// Cells arrive in text format, so numbers are parsed here. Null is tested first, since libpq
// returns an empty string for it. NUMERIC, which SUM over BIGINT yields, becomes a double, and a
// boolean becomes 1 or 0; types not listed stay text.
Value ReadCell(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column) != 0) return std::monostate{};
  const char* text = PQgetvalue(result, row, column);
  const auto length = static_cast<std::size_t>(PQgetlength(result, row, column));
  switch (PQftype(result, column)) {
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid: {
      std::int64_t value = 0;
      std::from_chars(text, text + length, value);
      return value;
    }
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid:
      return std::stod(std::string(text, length));
    case kBoolOid:
      return static_cast<std::int64_t>(text[0] == 't' ? 1 : 0);
    default:
      return std::string(text, length);
  }
}

}  // namespace

void PgConnection::ConnCloser::operator()(pg_conn* conn) const {
  PQfinish(conn);
}
void PgConnection::ResultClearer::operator()(pg_result* result) const {
  PQclear(result);
}

PgConnection::PgConnection(const std::string& uri, const Logger& logger) : logger_(&logger) {
  conn_.reset(PQconnectdb(uri.c_str()));
  // A null handle means libpq could not allocate one; a failed connection still yields a handle,
  // which holds the error text and is closed by conn_ when the throw unwinds.
  if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
    std::string message = conn_ ? PQerrorMessage(conn_.get()) : "out of memory";
    while (!message.empty() && message.back() == '\n')
      message.pop_back();
    throw StorageError("cannot connect to PostgreSQL: " + message, true);
  }
  // libpq keeps the bare pointer, so the logger must outlive this connection; ReceiveNotice casts
  // it back to const.
  PQsetNoticeReceiver(conn_.get(), ReceiveNotice, const_cast<Logger*>(logger_));
  ExecuteScript(
      "SET synchronous_commit TO on; SET client_min_messages TO warning; "
      "SET client_encoding TO 'UTF8'");
}

PgConnection::~PgConnection() = default;

bool PgConnection::Connected() const {
  return PQstatus(conn_.get()) == CONNECTION_OK;
}

bool PgConnection::Healthy() const {
  // A pipeline left unfinished or statements left waiting make the connection unfit to lend.
  return Connected() && PQpipelineStatus(conn_.get()) == PQ_PIPELINE_OFF && waiting_.empty();
}

// Does not return. Falls back to the connection's message when there is no result or it has no
// text, and flags the error when the connection is lost.
void PgConnection::Fail(std::string_view what, const pg_result* result) const {
  std::string message = result != nullptr ? PQresultErrorMessage(result) : "";
  if (message.empty()) message = PQerrorMessage(conn_.get());
  while (!message.empty() && message.back() == '\n')
    message.pop_back();
  throw StorageError(std::string(what) + ": " + message, !Connected());
}

void PgConnection::ExecuteScript(std::string_view sql) {
  // A script may hold several statements, which a pipeline cannot carry.
  SendWaiting();
  const std::string text(sql);
  ResultPtr result(PQexec(conn_.get(), text.c_str()));
  const auto status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("PostgreSQL", result.get());
}

void PgConnection::Commit() {
  Send(Plain("COMMIT"));
}

// The queue is cleared before ExecuteScript, which would otherwise send it; callbacks of dropped
// statements are not called.
void PgConnection::Rollback() {
  // What still waits was never sent, so there is nothing of it to undo.
  waiting_.clear();
  ExecuteScript("ROLLBACK");
}

PgConnection::Statement PgConnection::Plain(std::string_view sql) {
  Statement statement;
  statement.sql = sql;
  return statement;
}

// Turns SQL and values into a prepared statement's name plus parameter texts. The key is the SQL,
// a separator and one letter per type: (7, null) gives "in" and (7, "x") gives "it", two separate
// prepared statements, as the types are fixed at preparation. Prepared statements survive
// ROLLBACK, so the names in prepared_ stay valid for the session.
PgConnection::Statement PgConnection::Bind(std::string_view sql, std::span<const Value> params) {
  std::string key(sql);
  key += '\x1f';
  std::vector<Oid> types;
  types.reserve(params.size());
  for (const Value& value : params) {
    types.push_back(TypeOf(value));
    key += types.back() == kInt8Oid   ? 'i'
           : types.back() == kTextOid ? 't'
           : types.back() == 0        ? 'n'
                                      : 'd';
  }
  auto found = prepared_.find(key);
  if (found == prepared_.end()) {
    // Never inside a pipeline: statements are only sent from Send.
    std::string name = "s" + std::to_string(prepared_.size());
    const std::string text(sql);
    ResultPtr prepared(PQprepare(conn_.get(), name.c_str(), text.c_str(),
                                 static_cast<int>(params.size()), types.data()));
    if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
      Fail("PostgreSQL prepare", prepared.get());
    found = prepared_.emplace(std::move(key), std::move(name)).first;
  }
  Statement statement;
  statement.name = found->second;
  statement.texts.resize(params.size());
  statement.nulls.assign(params.size(), false);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const Value& value = params[i];
    std::string& text = statement.texts[i];
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      text = std::to_string(*integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
      char buffer[64];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, *real).ptr;
      text.assign(buffer, end);
    } else if (const auto* string = std::get_if<std::string>(&value)) {
      text = *string;
    } else {
      statement.nulls[i] = true;
    }
  }
  return statement;
}

namespace {

// The pointers borrow from texts, which must outlive the libpq call. A null pointer means SQL
// NULL, while an empty string gets a real pointer and stays an empty string.
std::vector<const char*> ValuePointers(const std::vector<std::string>& texts,
                                       const std::vector<bool>& nulls) {
  std::vector<const char*> values(texts.size(), nullptr);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!nulls[i]) values[i] = texts[i].c_str();
  }
  return values;
}

bool Succeeded(const PGresult* result) {
  const auto status = PQresultStatus(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

Rows ToRows(const PGresult* result) {
  Rows rows;
  const int count = PQntuples(result);
  const int columns = PQnfields(result);
  rows.reserve(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    std::vector<Value> values;
    values.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c)
      values.push_back(ReadCell(result, r, c));
    rows.emplace_back(std::move(values));
  }
  return rows;
}

}  // namespace

PgConnection::ResultPtr PgConnection::RunAlone(const Statement& statement) {
  ResultPtr result;
  if (statement.name.empty()) {
    result.reset(PQexec(conn_.get(), statement.sql.c_str()));
  } else {
    const auto values = ValuePointers(statement.texts, statement.nulls);
    result.reset(PQexecPrepared(conn_.get(), statement.name.c_str(),
                                static_cast<int>(values.size()), values.data(), nullptr, nullptr,
                                0));
  }
  if (!Succeeded(result.get())) Fail("PostgreSQL", result.get());
  return result;
}

// Sends the whole trip, then a sync, then reads the answers in order. If it throws before pipeline
// mode is left, Healthy reports the connection unfit.
std::vector<PgConnection::ResultPtr> PgConnection::RunPipeline(std::vector<Statement>& trip) {
  pg_conn* conn = conn_.get();
  if (PQenterPipelineMode(conn) != 1) Fail("PostgreSQL pipeline", nullptr);
  // Blocking sends are safe here: the server answers the small statements that open a trip
  // (BEGIN, locks) while the large ones are still being sent, and those answers are tiny.
  for (const Statement& statement : trip) {
    int sent = 0;
    if (statement.name.empty()) {
      // PQsendQuery is not allowed in pipeline mode, so plain SQL goes out with zero parameters.
      sent =
          PQsendQueryParams(conn, statement.sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    } else {
      const auto values = ValuePointers(statement.texts, statement.nulls);
      sent = PQsendQueryPrepared(conn, statement.name.c_str(), static_cast<int>(values.size()),
                                 values.data(), nullptr, nullptr, 0);
    }
    if (sent != 1) Fail("PostgreSQL send", nullptr);
  }
  if (PQpipelineSync(conn) != 1) Fail("PostgreSQL send", nullptr);
  // Each statement's results end with a null; the trip ends with the sync's result.
  std::vector<ResultPtr> results(trip.size());
  std::size_t at = 0;
  // Two statements give result, null, result, null, sync: at goes to 1, then 2, and the sync ends
  // the loop. A null beyond that, or on a dead connection, means no sync is coming, so it fails
  // rather than loop on.
  while (true) {
    ResultPtr result(PQgetResult(conn));
    if (!result) {
      if (at >= trip.size() || !Connected()) Fail("PostgreSQL pipeline", nullptr);
      ++at;
      continue;
    }
    if (PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC) break;
    if (at < trip.size() && !results[at]) results[at] = std::move(result);
  }
  // Left before the results are judged, so that after a failed statement the connection can still
  // run ROLLBACK through PQexec, which pipeline mode forbids.
  if (PQexitPipelineMode(conn) != 1) Fail("PostgreSQL pipeline", nullptr);
  // Statements after a failed one are skipped; the first failure is the one to report.
  for (const ResultPtr& result : results) {
    if (!result || !Succeeded(result.get())) Fail("PostgreSQL", result.get());
  }
  return results;
}

// With two statements waiting, last becomes the third of the trip and back() is its result.
PgConnection::ResultPtr PgConnection::Send(Statement last) {
  if (waiting_.empty()) return RunAlone(last);
  waiting_.push_back(std::move(last));
  return std::move(SendWaiting().back());
}

std::vector<PgConnection::ResultPtr> PgConnection::SendWaiting() {
  if (waiting_.empty()) return {};
  // The queue is emptied before the trip runs, so the statements of a failed trip are not sent
  // again by a later call.
  std::vector<Statement> trip = std::move(waiting_);
  waiting_.clear();
  std::vector<ResultPtr> results = RunPipeline(trip);
  for (std::size_t i = 0; i < trip.size(); ++i) {
    // Callbacks run in queue order once the whole trip has succeeded, and before the Query or
    // Execute that sent it returns.
    if (trip[i].onRows) trip[i].onRows(ToRows(results[i].get()));
  }
  return results;
}

// At most the preparation happens now; execution errors surface in the call that sends the trip.
// Whatever onRows refers to must live until then.
void PgConnection::QueryLater(std::string_view sql, std::span<const Value> params,
                              std::function<void(Rows)> onRows) {
  Statement statement = Bind(sql, params);
  statement.onRows = std::move(onRows);
  waiting_.push_back(std::move(statement));
}

Rows PgConnection::Query(std::string_view sql, std::span<const Value> params) {
  ResultPtr result = Send(Bind(sql, params));
  return ToRows(result.get());
}

std::int64_t PgConnection::Execute(std::string_view sql, std::span<const Value> params) {
  ResultPtr result = Send(Bind(sql, params));
  // The count comes as text: "3" for an UPDATE of three rows, empty for a command that counts
  // nothing, which leaves 0.
  const char* changed = PQcmdTuples(result.get());
  std::int64_t count = 0;
  if (changed != nullptr)
    std::from_chars(changed, changed + std::char_traits<char>::length(changed), count);
  return count;
}

}  // namespace tintrix::server
