#include "storage/SqliteConnection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "storage/StorageError.h"

namespace tintrix::server {
namespace {

// Statements are written with $N placeholders; SQLite binds ?N by index.
std::string ToSqlitePlaceholders(std::string_view sql) {
  std::string out(sql);
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
  }
  return out;
}

// The database holds password hashes: it is made owner-only before SQLite opens it, and SQLite
// gives its WAL and shared-memory files the database file's mode. Files an older version left
// readable by others are tightened too.
void MakeOwnerOnly(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw StorageError("cannot open SQLite database " + path + ": " + std::strerror(errno));
  }
  struct stat info {};
  const bool tooOpen = ::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0;
  if (tooOpen) ::fchmod(fd, 0600);
  ::close(fd);
  if (!tooOpen) return;
  for (const char* companion : {"-wal", "-shm", "-journal"}) {
    const std::string other = path + companion;
    const int companionFd = ::open(other.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (companionFd < 0) continue;
    ::fchmod(companionFd, 0600);
    ::close(companionFd);
  }
}

}  // namespace

void SqliteConnection::DbCloser::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

void SqliteConnection::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SqliteConnection::SqliteConnection(const std::string& path, Mode mode) {
  if (mode == Mode::ReadWrite && path != ":memory:") MakeOwnerOnly(path);
  sqlite3* raw = nullptr;
  // Readers open read-write but query-only: a read-only handle cannot set up WAL shared
  // memory on its own.
  const int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_READWRITE |
                    (mode == Mode::ReadWrite ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  db_.reset(raw);
  if (rc != SQLITE_OK) {
    throw StorageError("cannot open SQLite database " + path + ": " +
                       (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  sqlite3_busy_timeout(db_.get(), 10000);
  sqlite3_extended_result_codes(db_.get(), 1);
  if (mode == Mode::ReadWrite) {
    ExecuteScript("PRAGMA journal_mode=WAL");
    // NORMAL: a commit does not sync the WAL itself; the store syncs it before it answers
    // (see Store), so the writer can run the next transaction while the disk catches up.
    // Checkpoints still sync before they copy, so the WAL is never reused unsynced.
    ExecuteScript("PRAGMA synchronous=NORMAL");
  } else {
    ExecuteScript("PRAGMA query_only=1");
  }
  ExecuteScript("PRAGMA foreign_keys=ON");
  // Reads through a memory map and a larger page cache: far fewer system calls per statement.
  ExecuteScript("PRAGMA cache_size=-16384");
  ExecuteScript("PRAGMA mmap_size=268435456");
}

SqliteConnection::~SqliteConnection() {
  statements_.clear();  // finalize before the handle closes
}

void SqliteConnection::Fail(std::string_view what, sqlite3_stmt* statement) const {
  // Read the error before the reset that readies the statement for its next use.
  const bool foreignKey = sqlite3_extended_errcode(db_.get()) == SQLITE_CONSTRAINT_FOREIGNKEY;
  const std::string message = std::string(what) + ": " + sqlite3_errmsg(db_.get());
  if (statement != nullptr) sqlite3_reset(statement);
  throw StorageError(message,
                     foreignKey ? StorageError::Kind::ForeignKey : StorageError::Kind::Other);
}

void SqliteConnection::ExecuteScript(std::string_view sql) {
  const std::string text(sql);
  char* error = nullptr;
  if (sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    throw StorageError("SQLite: " + message);
  }
}

sqlite3_stmt* SqliteConnection::Prepare(std::string_view sql, std::span<const Value> params) {
  auto found = statements_.find(sql);
  sqlite3_stmt* statement = nullptr;
  if (found != statements_.end()) {
    statement = found->second.get();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  } else {
    const std::string text = ToSqlitePlaceholders(sql);
    if (sqlite3_prepare_v3(db_.get(), text.c_str(), static_cast<int>(text.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      Fail("SQLite prepare");
    }
    statements_.emplace(std::string(sql), StatementPtr(statement));
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    const Value& value = params[i];
    int rc = SQLITE_OK;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      rc = sqlite3_bind_int64(statement, index, *integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
      rc = sqlite3_bind_double(statement, index, *real);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      rc = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                             SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(statement, index);
    }
    if (rc != SQLITE_OK) Fail("SQLite bind");
  }
  return statement;
}

Rows SqliteConnection::Query(std::string_view sql, std::span<const Value> params) {
  sqlite3_stmt* statement = Prepare(sql, params);
  Rows rows;
  const int columns = sqlite3_column_count(statement);
  while (true) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) Fail("SQLite step", statement);
    std::vector<Value> values;
    values.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER:
          values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c)));
          break;
        case SQLITE_FLOAT:
          values.emplace_back(sqlite3_column_double(statement, c));
          break;
        case SQLITE_NULL:
          values.emplace_back(std::monostate{});
          break;
        default: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          values.emplace_back(
              std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
        }
      }
    }
    rows.emplace_back(std::move(values));
  }
  sqlite3_reset(statement);
  return rows;
}

std::int64_t SqliteConnection::Execute(std::string_view sql, std::span<const Value> params) {
  Query(sql, params);
  return sqlite3_changes64(db_.get());
}

}  // namespace tintrix::server
