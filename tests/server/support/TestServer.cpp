/*
 * Runs a real server inside the test process against a database made for one test. The fixture
 * builds database, settings, server and HTTP client in that order and takes them down in reverse,
 * since the later ones use the earlier ones. Database file, secrets file and the server's data
 * directory share one temporary directory, which lets tests read back what the server stored.
 */
#include "support/TestServer.h"

#include "core/Logger.h"
#include "crypto/Secrets.h"
#include "storage/DatabaseUrl.h"
#include "storage/PgConnection.h"
#include "storage/SqliteConnection.h"
#include "tintrix/server/ConfigFile.h"

namespace tintrix::server::testing {

// Becomes part of the test name, where GoogleTest accepts no punctuation or spaces.
std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

void PrintTo(StoreKind kind, std::ostream* out) {
  *out << (kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL");
}

TestDatabase::TestDatabase(StoreKind kind) : kind_(kind) {
  // pg_ stays null for SQLite, and Url() chooses the kind of address by that.
  if (kind == StoreKind::Postgres) pg_ = std::make_unique<PgDatabase>();
}

std::string TestDatabase::Url() const {
  if (pg_) return pg_->Url();
  return "sqlite:" + dir_.File("server.sqlite3");
}

std::unique_ptr<Connection> ConnectDirectly(const TestDatabase& database) {
  // Static, so a connection that holds on to the logger can outlive this call.
  static const Logger quiet([](LogLevel, std::string_view) {});
  const auto url = DatabaseUrl::Parse(database.Url());
  if (url->dialect == Dialect::Postgres) return std::make_unique<PgConnection>(url->target, quiet);
  return std::make_unique<SqliteConnection>(url->target, SqliteConnection::Mode::ReadWrite);
}

LogSink LogCapture::Sink() {
  // The sink points at this object, so the capture must outlive the server using it. The lock lets
  // a test read lines while server threads add more.
  return [this](LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::string(LogLevelName(level)) + ": " + std::string(message));
  };
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::string LogCapture::All() const {
  std::string all;
  for (const auto& line : Lines())
    all += line + "\n";
  return all;
}

Config TestConfig(const TestDatabase& database) {
  Config config = DefaultConfig();
  // ReadSecrets looks in this directory, so a Configure override that moves dataDir would separate
  // AdminCredential and TokenKey from the running server.
  config.dataDir = database.Dir().Path();
  config.database.url = database.Url();
  config.database.readConnections = 4;
  config.http.threads = 16;
  config.auth.rateLimit.perAddressPerMinute = 0;
  config.auth.rateLimit.perEmailPerMinute = 0;
  config.playerWrites.perSecond = 0;
  config.auth.devProvider.enabled = true;
  return config;
}

// The database is only named so that callers show it outlives the server.
TestServer::TestServer(const TestDatabase& /*database*/, Config config, LogCapture* logs)
    : config_(std::move(config)), logs_(logs) {
  Start();
}

TestServer::~TestServer() {
  Stop();
}

void TestServer::Start() {
  Options options;
  options.host = "127.0.0.1";
  // Port 0 lets the system choose a free port, so tests can run in parallel; the chosen one
  // arrives in started.port.
  options.port = 0;
  // Copied, not moved, because Restart needs the same settings again.
  options.config = config_;
  if (logs_ != nullptr) options.log = logs_->Sink();  // else the default: standard error
  server_ = std::make_unique<Server>(std::move(options));
  const StartResult started = server_->Start();
  if (!started) throw std::runtime_error("the test server did not start: " + started.error);
  port_ = started.port;
}

// May be called repeatedly: after the first call server_ is null, so the destructor can follow an
// explicit Stop.
void TestServer::Stop() {
  if (server_) server_->Stop();
  server_.reset();
}

void TestServer::Restart() {
  Stop();
  Start();
}

void ApiTest::SetUp() {
  // Skipping or failing returns from SetUp here with the pointers still null, which TearDown
  // tolerates.
  TINTRIX_REQUIRE_STORE(GetParam());
  database_ = std::make_unique<TestDatabase>(GetParam());
  Config config = TestConfig(*database_);
  Configure(config);
  server_ = std::make_unique<TestServer>(*database_, std::move(config), &logs_);
  http_ = std::make_unique<HttpClient>(server_->Port());
}

void ApiTest::TearDown() {
  http_.reset();
  server_.reset();
  database_.reset();
}

Player ApiTest::SignInAnonymously() {
  const HttpResult result = Http().Post("/v1/auth/anonymous", "");
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(result.status, 200) << result.body;
  const auto body = result.Json();
  return {body.value("uid", ""), body.value("idToken", ""), body.value("refreshToken", "")};
}

}  // namespace tintrix::server::testing

namespace tintrix::server::testing {

void ApiTest::RestartServer() {
  // The restarted server listens on a new port, so the old client cannot be kept, and references
  // from Http() become invalid.
  http_.reset();
  server_->Restart();
  http_ = std::make_unique<HttpClient>(server_->Port());
}

namespace {

Secrets ReadSecrets(const TestDatabase& database) {
  const Logger quiet([](LogLevel, std::string_view) {});
  return Secrets::LoadOrCreate(database.Dir().File("tintrix-server.secrets"), quiet);
}

}  // namespace

std::string ApiTest::AdminCredential() const {
  return ReadSecrets(*database_).adminCredential;
}
std::string ApiTest::TokenKey() const {
  return ReadSecrets(*database_).tokenKey;
}

}  // namespace tintrix::server::testing
