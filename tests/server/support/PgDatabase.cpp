/*
 * Gives a test its own PostgreSQL database: constructing a PgDatabase creates one on the
 * configured server, and destroying it drops it again. Both steps, like the availability check,
 * open their own short-lived admin connection. A failed connection comes back as null with a
 * reason, which the constructor throws and the destructor ignores.
 */
#include "support/PgDatabase.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>

namespace tintrix::server::testing {
namespace {

struct ConnCloser {
  void operator()(PGconn* conn) const { PQfinish(conn); }
};
using ConnPtr = std::unique_ptr<PGconn, ConnCloser>;

// On success problem is left untouched, which is why PgServer::Problem can return its empty string
// to mean that the server answers.
ConnPtr ConnectAdmin(std::string& problem) {
  const std::string url = PgServer::AdminUrl();
  if (url.empty()) {
    problem = "TINTRIX_TEST_PG is not set (scripts/test starts a throw-away PostgreSQL)";
    return nullptr;
  }
  // libpq hands back a connection object even when connecting fails; the error text is read from
  // it, and it still needs PQfinish.
  ConnPtr conn(PQconnectdb(url.c_str()));
  if (PQstatus(conn.get()) != CONNECTION_OK) {
    problem = std::string("cannot connect to TINTRIX_TEST_PG: ") + PQerrorMessage(conn.get());
    return nullptr;
  }
  return conn;
}

void Run(PGconn* conn, const std::string& sql) {
  PGresult* result = PQexec(conn, sql.c_str());
  const auto status = PQresultStatus(result);
  // The message is copied first because PQclear frees the text along with the result.
  const std::string message = PQresultErrorMessage(result);
  PQclear(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error(sql + ": " + message);
  }
}

// The admin URL with another database name: postgresql:///<name>?<options>.
std::string WithDatabase(const std::string& url, const std::string& name) {
  const auto scheme = url.find("://");
  const auto slash = url.find('/', scheme + 3);
  const auto query = url.find('?');
  std::string out = url.substr(0, slash == std::string::npos ? query : slash);
  out += "/" + name;
  if (query != std::string::npos) out += url.substr(query);
  return out;
}

}  // namespace

std::string PgServer::AdminUrl() {
  const char* url = std::getenv("TINTRIX_TEST_PG");
  return url == nullptr ? "" : url;
}

std::string PgServer::Problem() {
  std::string problem;
  ConnectAdmin(problem);
  return problem;
}

PgDatabase::PgDatabase() {
  std::string problem;
  auto conn = ConnectAdmin(problem);
  if (!conn) throw std::runtime_error(problem);
  std::random_device random;
  // Process id and random number keep parallel test runs apart. Lower-case letters, digits and
  // underscores need no quoting in SQL.
  name_ = "tintrix_t" + std::to_string(::getpid()) + "_" + std::to_string(random() % 1000000000);
  Run(conn.get(), "CREATE DATABASE " + name_);
  url_ = WithDatabase(PgServer::AdminUrl(), name_);
}

PgDatabase::~PgDatabase() {
  std::string problem;
  if (auto conn = ConnectAdmin(problem)) {
    try {
      // FORCE ends sessions still open on the database, which would otherwise make the drop fail.
      // An exception must not leave the destructor.
      Run(conn.get(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (...) {
      // A database left behind disappears with the throw-away server.
    }
  }
}

}  // namespace tintrix::server::testing
