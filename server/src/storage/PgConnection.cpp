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
  if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
    std::string message = conn_ ? PQerrorMessage(conn_.get()) : "out of memory";
    while (!message.empty() && message.back() == '\n')
      message.pop_back();
    throw StorageError("cannot connect to PostgreSQL: " + message, true);
  }
  PQsetNoticeReceiver(conn_.get(), ReceiveNotice, const_cast<Logger*>(logger_));
  ExecuteScript(
      "SET synchronous_commit TO on; SET client_min_messages TO warning; "
      "SET client_encoding TO 'UTF8'");
}

PgConnection::~PgConnection() = default;

bool PgConnection::Healthy() const {
  return PQstatus(conn_.get()) == CONNECTION_OK;
}

void PgConnection::Fail(std::string_view what, const pg_result* result) const {
  std::string message = result != nullptr ? PQresultErrorMessage(result) : "";
  if (message.empty()) message = PQerrorMessage(conn_.get());
  while (!message.empty() && message.back() == '\n')
    message.pop_back();
  throw StorageError(std::string(what) + ": " + message, !Healthy());
}

void PgConnection::ExecuteScript(std::string_view sql) {
  const std::string text(sql);
  ResultPtr result(PQexec(conn_.get(), text.c_str()));
  const auto status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("PostgreSQL", result.get());
}

PgConnection::ResultPtr PgConnection::Run(std::string_view sql, std::span<const Value> params) {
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
    std::string name = "s" + std::to_string(prepared_.size());
    const std::string text(sql);
    ResultPtr prepared(PQprepare(conn_.get(), name.c_str(), text.c_str(),
                                 static_cast<int>(params.size()), types.data()));
    if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
      Fail("PostgreSQL prepare", prepared.get());
    found = prepared_.emplace(std::move(key), std::move(name)).first;
  }
  std::vector<std::string> texts(params.size());
  std::vector<const char*> values(params.size(), nullptr);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const Value& value = params[i];
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      texts[i] = std::to_string(*integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
      char buffer[64];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, *real).ptr;
      texts[i].assign(buffer, end);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      texts[i] = *text;
    } else {
      continue;  // NULL
    }
    values[i] = texts[i].c_str();
  }
  ResultPtr result(PQexecPrepared(conn_.get(), found->second.c_str(),
                                  static_cast<int>(params.size()), values.data(), nullptr, nullptr,
                                  0));
  const auto status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("PostgreSQL", result.get());
  return result;
}

Rows PgConnection::Query(std::string_view sql, std::span<const Value> params) {
  ResultPtr result = Run(sql, params);
  Rows rows;
  const int count = PQntuples(result.get());
  const int columns = PQnfields(result.get());
  rows.reserve(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    std::vector<Value> values;
    values.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c)
      values.push_back(ReadCell(result.get(), r, c));
    rows.emplace_back(std::move(values));
  }
  return rows;
}

std::int64_t PgConnection::Execute(std::string_view sql, std::span<const Value> params) {
  ResultPtr result = Run(sql, params);
  const char* changed = PQcmdTuples(result.get());
  std::int64_t count = 0;
  if (changed != nullptr)
    std::from_chars(changed, changed + std::char_traits<char>::length(changed), count);
  return count;
}

}  // namespace tintrix::server
