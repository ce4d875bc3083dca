#pragma once

#include <string>

namespace tintrix::server::testing {

// The throw-away PostgreSQL server of the test run (TINTRIX_TEST_PG, an admin connection URL).
struct PgServer {
  // The admin URL, or "" when no server is configured.
  static std::string AdminUrl();
  // Why it cannot be used, or "" when it answers.
  static std::string Problem();
};

// A fresh, empty database on that server, dropped when the object goes.
class PgDatabase {
 public:
  PgDatabase();
  ~PgDatabase();
  PgDatabase(const PgDatabase&) = delete;
  PgDatabase& operator=(const PgDatabase&) = delete;

  const std::string& Url() const { return url_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::string url_;
};

}  // namespace tintrix::server::testing
