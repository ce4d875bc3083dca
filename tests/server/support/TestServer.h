#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "storage/Connection.h"
#include "support/HttpClient.h"
#include "support/PgDatabase.h"
#include "support/TempDir.h"
#include "tintrix/server/Config.h"
#include "tintrix/server/Log.h"
#include "tintrix/server/Server.h"

namespace tintrix::server::testing {

enum class StoreKind { Sqlite, Postgres };

std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info);
void PrintTo(StoreKind kind, std::ostream* out);

// A PostgreSQL test without a server skips locally and fails in CI (CI=true), so CI cannot
// pass without having run it.
#define TINTRIX_REQUIRE_STORE(kind)                                                \
  do {                                                                             \
    if ((kind) == ::tintrix::server::testing::StoreKind::Postgres) {               \
      const std::string problem = ::tintrix::server::testing::PgServer::Problem(); \
      if (!problem.empty()) {                                                      \
        const char* ci = std::getenv("CI");                                        \
        if (ci != nullptr && std::string(ci) == "true") FAIL() << problem;         \
        GTEST_SKIP() << problem;                                                   \
      }                                                                            \
    }                                                                              \
  } while (false)

// One test's database: an SQLite file in a temporary directory, or a fresh PostgreSQL
// database; the directory also holds the server's secrets file.
class TestDatabase {
 public:
  explicit TestDatabase(StoreKind kind);

  StoreKind Kind() const { return kind_; }
  std::string Url() const;
  const TempDir& Dir() const { return dir_; }

 private:
  StoreKind kind_;
  TempDir dir_;
  std::unique_ptr<PgDatabase> pg_;
};

// A direct connection to the test's database, for checking what is stored.
std::unique_ptr<Connection> ConnectDirectly(const TestDatabase& database);

// Collects the server's log lines.
class LogCapture {
 public:
  LogSink Sink();
  std::vector<std::string> Lines() const;
  std::string All() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Test settings: the built-in configuration with rate limits and the players' write budget off
// (many sign-ins from one address, many writes from one player) and the development provider
// on.
Config TestConfig(const TestDatabase& database);

// An in-process server on an ephemeral port.
class TestServer {
 public:
  TestServer(const TestDatabase& database, Config config, LogCapture* logs = nullptr);
  ~TestServer();

  int Port() const { return port_; }
  HttpClient Client() const { return HttpClient(port_); }
  void Stop();
  void Restart();

 private:
  void Start();

  Config config_;
  LogCapture* logs_;
  std::unique_ptr<Server> server_;
  int port_ = 0;
};

struct Player {
  std::string uid;
  std::string token;
  std::string refreshToken;
};

// Fixture for API tests, run once per store.
class ApiTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Change the settings before the server starts.
  virtual void Configure(Config&) {}

  HttpClient& Http() { return *http_; }
  TestServer& ServerUnderTest() { return *server_; }
  const TestDatabase& Database() const { return *database_; }
  LogCapture& Logs() { return logs_; }
  Player SignInAnonymously();
  // Stops and starts the server on the same database (a new port).
  void RestartServer();
  // The admin credential the server generated into its secrets file.
  std::string AdminCredential() const;
  // The server's access-token key, for crafting tokens.
  std::string TokenKey() const;

 private:
  std::unique_ptr<TestDatabase> database_;
  LogCapture logs_;
  std::unique_ptr<TestServer> server_;
  std::unique_ptr<HttpClient> http_;
};

#define TINTRIX_INSTANTIATE_FOR_STORES(Fixture)                                                \
  INSTANTIATE_TEST_SUITE_P(Stores, Fixture,                                                    \
                           ::testing::Values(::tintrix::server::testing::StoreKind::Sqlite,    \
                                             ::tintrix::server::testing::StoreKind::Postgres), \
                           ::tintrix::server::testing::StoreName)

}  // namespace tintrix::server::testing
