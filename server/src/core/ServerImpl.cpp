/*
 * Runs the server's life cycle: Start chooses a configuration, Open builds the services from it,
 * and Stop takes them down through Teardown. Open works from the bottom up: database address,
 * secrets, store, sign-in, the other services, routes, and last the HTTP server that sends
 * requests to the router. An exception on the way makes Start tear down what exists and return the
 * error text. One mutex guards the started and running flags and the port, and it is held for the
 * whole of a start or stop.
 */
#include "core/ServerImpl.h"

#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "ads/AdInventory.h"
#include "ads/AdRoutes.h"
#include "auth/AccountRoutes.h"
#include "auth/AuthService.h"
#include "core/AdminGuard.h"
#include "core/DataDir.h"
#include "core/WriteBudget.h"
#include "crypto/AccessTokens.h"
#include "crypto/DevIdTokenIssuer.h"
#include "crypto/IdTokenVerifier.h"
#include "crypto/PasswordHasher.h"
#include "crypto/Secrets.h"
#include "http/HttpServer.h"
#include "http/Router.h"
#include "leaderboards/LeaderboardRoutes.h"
#include "leaderboards/LeaderboardService.h"
#include "nodes/ConnectionWatch.h"
#include "nodes/NodeRoutes.h"
#include "nodes/NodeService.h"
#include "push/PushRoutes.h"
#include "push/PushService.h"
#include "remoteconfig/RemoteConfigRoutes.h"
#include "remoteconfig/RemoteConfigService.h"
#include "storage/DatabaseUrl.h"
#include "storage/Store.h"
#include "tintrix/server/ConfigFile.h"

namespace tintrix::server {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDatabaseFile = "tintrix-server.sqlite3";
constexpr const char* kSecretsFile = "tintrix-server.secrets";

// The environment variable wins over the credential file, which wins over the generated secret. An
// empty variable counts as unset, but one shorter than 16 characters stops the start instead of
// falling through to the next source.
std::string AdminCredential(const Config& config, const Secrets& secrets) {
  if (const char* fromEnv = std::getenv("TINTRIX_ADMIN_CREDENTIAL");
      fromEnv != nullptr && fromEnv[0] != '\0') {
    std::string credential(fromEnv);
    if (credential.size() < 16) {
      throw std::runtime_error("TINTRIX_ADMIN_CREDENTIAL must have at least 16 characters");
    }
    return credential;
  }
  if (!config.adminCredentialFile.empty()) return ReadCredentialFile(config.adminCredentialFile);
  return secrets.adminCredential;
}

}  // namespace

ServerImpl::ServerImpl(Options options) : options_(std::move(options)), logger_(options_.log) {}

ServerImpl::~ServerImpl() {
  Stop();
}

// An object can be started only once, because started_ is set before anything can fail and is not
// cleared. A repeated call while running returns the current port with no error; after a stop or a
// failed start it returns an error.
StartResult ServerImpl::Start() {
  std::lock_guard lock(mutex_);
  if (started_) return {port_, running_ ? "" : "the server was already stopped"};
  started_ = true;
  Config config;
  if (options_.config) {
    config = *options_.config;
  } else if (!options_.configPath.empty()) {
    auto loaded = LoadConfigFile(options_.configPath);
    if (!loaded.config) return {0, loaded.error};
    config = std::move(*loaded.config);
  } else {
    config = DefaultConfig();
  }
  try {
    Open(std::move(config));
  } catch (const std::exception& error) {
    // Stop would return at once here, as running_ is still false, so Teardown is called directly;
    // it copes with a half-built server by checking pointers before using them.
    Teardown();
    logger_.Error(std::string("cannot start: ") + error.what());
    return {0, error.what()};
  }
  running_ = true;
  return {port_, ""};
}

void ServerImpl::Open(Config config) {
  // A positive result means the library was already initialised, so only negative values are
  // failures.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  const std::string dataDir = config.dataDir.empty() ? DefaultDataDir() : config.dataDir;
  // The database address comes from the options, then the config, and otherwise is an SQLite file
  // in the data directory.
  std::string databaseUrl = options_.database;
  if (databaseUrl.empty()) databaseUrl = config.database.url;
  if (databaseUrl.empty()) {
    EnsureDirectory(dataDir);
    databaseUrl = "sqlite:" + (fs::path(dataDir) / kDatabaseFile).string();
  }
  std::string problem;
  const auto url = DatabaseUrl::Parse(databaseUrl, problem);
  if (!url) throw std::runtime_error(problem);
  std::string secretsFile = config.secretsFile;
  if (url->dialect == Dialect::Sqlite) {
    // Made absolute first, because a bare file name has no parent path. Unless configured
    // otherwise, the secrets sit beside the database: /srv/t/a.db gives
    // /srv/t/tintrix-server.secrets.
    const fs::path parent = fs::absolute(url->target).parent_path();
    EnsureDirectory(parent.string());
    if (secretsFile.empty()) secretsFile = (parent / kSecretsFile).string();
  } else if (secretsFile.empty()) {
    EnsureDirectory(dataDir);
    secretsFile = (fs::path(dataDir) / kSecretsFile).string();
  }
  // Loaded before the admin guard, the access tokens and the development issuer, which take their
  // keys from it.
  const Secrets secrets = Secrets::LoadOrCreate(secretsFile, logger_);
  admin_ = std::make_unique<AdminGuard>(AdminCredential(config, secrets));

  store_ = Store::Open(*url, {config.database.readConnections, config.database.maxBatch}, logger_);
  tokens_ = std::make_unique<AccessTokens>(secrets.tokenKey, config.auth.accessTokenSeconds);
  hasher_ = std::make_unique<PasswordHasher>(config.auth.passwordStrength, config.auth.hashThreads,
                                             config.auth.hashQueue);
  google_ =
      std::make_unique<IdTokenVerifier>(config.auth.google.audience, config.auth.google.issuers);
  // A key that cannot be added aborts the start, so a configuration mistake shows up at once and
  // not at the first sign-in.
  for (const auto& key : config.auth.google.keys) {
    if (const std::string problem = google_->AddRsaKey(key); !problem.empty()) {
      throw std::runtime_error("auth.google.keys: " + problem);
    }
  }
  if (!config.auth.google.jwksFile.empty()) {
    if (const std::string problem = google_->AddJwksFile(config.auth.google.jwksFile);
        !problem.empty()) {
      throw std::runtime_error("auth.google.jwks_file: " + problem);
    }
  }
  if (config.auth.devProvider.enabled) {
    devIssuer_ =
        std::make_unique<DevIdTokenIssuer>(secrets.devSigningSeed, config.auth.devProvider.issuer);
    logger_.Warning(
        "the development sign-in provider is enabled: anyone who can reach "
        "this server can sign in as any provider account");
  }
  // The issuer pointer is null when the development provider is disabled.
  auth_ = std::make_unique<AuthService>(*store_, config.auth, *tokens_, *hasher_, *google_,
                                        devIssuer_.get(), logger_);
  writeBudget_ = std::make_unique<WriteBudget>(config.playerWrites);
  nodes_ = std::make_unique<NodeService>(*store_, config.nodes);
  // A quarter of the HTTP threads, but at least one: 16 threads give 4, and 3 give 1.
  watch_ = std::make_unique<ConnectionWatch>(config.http.connectionHeartbeatSeconds,
                                             std::max(1, config.http.threads / 4));
  boards_ = std::make_unique<LeaderboardService>(*store_, config.leaderboards,
                                                 config.database.logRetention, logger_);
  boards_->Load();
  remoteConfig_ = std::make_unique<RemoteConfigService>(*store_, config.remoteConfig);
  ads_ = std::make_unique<AdInventory>(config.adUnits);
  push_ = std::make_unique<PushService>(*store_, config.push);
  auth_->DeleteExpiredSessions();

  router_ = std::make_unique<Router>(logger_);
  const int depth = config.nodes.maxDepth;
  router_->Add("GET", "/healthz", [](const Request&, const RouteMatch&) {
    nlohmann::ordered_json body;
    body["status"] = "ok";
    return Response::Json(body);
  });
  AddAccountRoutes(*router_, *auth_, depth);
  AddNodeRoutes(*router_, *nodes_, *auth_, *watch_, *writeBudget_, depth);
  AddRemoteConfigRoutes(*router_, *remoteConfig_, *admin_, depth);
  AddLeaderboardRoutes(*router_, *boards_, *auth_, *writeBudget_, depth);
  AddAdRoutes(*router_, *ads_);
  AddPushRoutes(*router_, *push_, *auth_, *admin_, *writeBudget_, depth);

  // The handler reaches the router through this, so router_ must outlive the HTTP server; Teardown
  // resets them in that order.
  http_ = std::make_unique<HttpServer>(
      config.http, [this](Request& request) { return router_->Dispatch(request); }, logger_);
  std::string error;
  // Binding is separate from starting, so the port is known, and the development issuer
  // registered, before http_->Start() is called. A result of 0 means failure.
  port_ = http_->Bind(options_.host, options_.port, error);
  if (port_ == 0) throw std::runtime_error(error);
  if (devIssuer_) TrustDevProvider();
  http_->Start();
  logger_.Info("listening on " + options_.host + ":" + std::to_string(port_) + " with " +
               url->Redacted());
}

void ServerImpl::TrustDevProvider() {
  // Unless configured, the issuer is this server's own address, known only once it is bound.
  if (devIssuer_->Issuer().empty()) {
    // A wildcard address is for listening and names no particular host, so the issuer uses
    // loopback instead.
    const bool wildcard =
        options_.host == "0.0.0.0" || options_.host == "::" || options_.host.empty();
    const std::string host = wildcard ? "127.0.0.1"
                             : options_.host.find(':') != std::string::npos
                                 ? "[" + options_.host + "]"
                                 : options_.host;
    devIssuer_->SetIssuer("http://" + host + ":" + std::to_string(port_) + "/v1/oidc");
  }
  // The key is registered under the issuer name, so this must follow SetIssuer.
  google_->AddJwk(devIssuer_->PublicJwk(), devIssuer_->Issuer());
  logger_.Info("development sign-in provider: " + devIssuer_->Issuer());
}

// Stops activity first and destroys objects second, roughly in reverse order of building. The
// store outlives the services that were given a reference to it. The caller must hold mutex_, as
// no lock is taken here.
void ServerImpl::Teardown() {
  // Streams end first so that the HTTP threads they hold are free to finish.
  if (watch_) watch_->Stop();
  if (http_) http_->Stop();
  if (boards_) boards_->StopFollowing();
  if (store_) store_->Stop();
  http_.reset();
  router_.reset();
  push_.reset();
  ads_.reset();
  remoteConfig_.reset();
  boards_.reset();
  watch_.reset();
  nodes_.reset();
  writeBudget_.reset();
  auth_.reset();
  devIssuer_.reset();
  google_.reset();
  hasher_.reset();
  tokens_.reset();
  store_.reset();
  admin_.reset();
}

// Does nothing unless the server is running, so repeated calls, including the one from the
// destructor, are harmless.
void ServerImpl::Stop() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  running_ = false;
  Teardown();
  logger_.Info("stopped");
}

// Stopping does not reset the port, so the last bound value is still returned afterwards.
std::uint16_t ServerImpl::Port() const {
  std::lock_guard lock(mutex_);
  return port_;
}

bool ServerImpl::Running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

}  // namespace tintrix::server
