#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tintrix::server {

// Ascending: the lowest score ranks first (speed times); Descending: the highest first.
enum class SortOrder { Ascending, Descending };

// Best: an upload replaces the score only when it ranks better; Latest: every upload replaces
// it. Name and extra text are replaced by every upload under both rules.
enum class UpdateRule { Best, Latest };

struct LeaderboardConfig {
  std::string name;
  std::string key;  // 64 lowercase hexadecimal characters
  SortOrder order = SortOrder::Descending;
  UpdateRule update = UpdateRule::Best;
  int maxNameLength = 64;  // in Unicode code points
  int maxExtraBytes = 256;
};

enum class AdFormat { Interstitial, Rewarded, Banner };

struct AdCreative {
  std::string id;
  std::string title;
  std::string text;
  std::string callToAction;
  std::string url;  // opened when the player clicks; may be empty
  std::string backgroundColor = "#1E2A44";
  std::string textColor = "#FFFFFF";
  std::string accentColor = "#F7A955";
  double durationSeconds = 5;       // how long the advert shows (rewarded: until the reward)
  double closableAfterSeconds = 0;  // full-screen formats: when the close button appears
  std::string rewardType;           // rewarded only
  int rewardAmount = 0;             // rewarded only
};

struct AdUnit {
  std::string id;
  AdFormat format = AdFormat::Interstitial;
  std::vector<AdCreative> creatives;
};

struct ProviderKey {
  std::string id;   // the "kid" of the tokens it signs
  std::string pem;  // PEM public key or certificate (RSA for RS256)
};

struct GoogleProviderConfig {
  std::string audience;              // the game's web client id
  std::vector<std::string> issuers;  // accepted "iss" values
  std::vector<ProviderKey> keys;
  std::string jwksFile;  // a JWKS document saved from the provider's jwks_uri; may be empty
};

// A development OpenID provider (sign-in page, token endpoint, keys) that signs ID tokens for
// any identity a tester picks, so tests and the embedded backend can sign in "with Google"
// without Google. Never enable it on a server others can reach.
struct DevProviderConfig {
  bool enabled = false;
  // Its issuer, "<this server's public address>/v1/oidc"; empty = http://HOST:PORT/v1/oidc of
  // the address the server listens on.
  std::string issuer;
};

struct RateLimitConfig {
  int perAddressPerMinute = 30;  // sign-in attempts from one address; 0 = unlimited
  int perEmailPerMinute = 10;    // password attempts for one e-mail; 0 = unlimited
};

enum class PasswordStrength { Interactive, Moderate, Sensitive };

struct AuthConfig {
  std::int64_t accessTokenSeconds = 3600;
  std::int64_t refreshTokenSeconds = 30LL * 24 * 3600;
  PasswordStrength passwordStrength = PasswordStrength::Interactive;
  int hashThreads = 2;
  int hashQueue = 64;
  RateLimitConfig rateLimit;
  GoogleProviderConfig google;
  DevProviderConfig devProvider;
};

struct HttpConfig {
  int ioThreads = 2;  // event loops: every connection's reads and writes
  int threads = 64;   // handlers (they may wait on the database); a stream holds one
  std::size_t maxBodyBytes = 64 * 1024;  // whatever the transfer coding
  std::size_t maxHeaderBytes = 16 * 1024;
  int maxHeaderCount = 100;
  int maxConnections = 16384;           // also kept below the process's open-file limit
  int maxConnectionsPerAddress = 1024;  // players behind one NAT share an address
  int headerTimeoutSeconds = 5;  // from connecting (or a request's first byte) to its header's end
  int readTimeoutSeconds = 10;   // for a request's body, and for writing an answer
  int keepAliveSeconds = 2;      // an idle keep-alive connection is closed after this
  int keepAliveMaxRequests = 100000;
  int stopGraceSeconds = 3;  // on stop, requests still arriving get this long
  bool logRequests = true;
  int connectionHeartbeatSeconds = 15;
};

struct DatabaseConfig {
  std::string url;  // "sqlite:PATH" or "postgresql://..."; empty = SQLite file in the data dir
  int readConnections = 8;
  int maxBatch = 512;
  int logRetention = 100000;  // leaderboard change-log rows kept for other processes
};

struct NodeConfig {
  std::size_t maxNodeBytes = 64 * 1024;  // a player's whole stored document
  int maxDepth = 32;
};

// Writes one player may make: `burst` at once, then `perSecond` (0 = unlimited).
struct WriteBudgetConfig {
  double perSecond = 10;
  int burst = 50;
};

struct PushConfig {
  int maxDevicesPerPlayer = 10;  // registering one more drops the player's oldest
  int maxQueuedPerDevice = 1000;
  int maxFetch = 100;
};

struct Config {
  std::string listen = "127.0.0.1:8420";
  std::string dataDir;              // empty = $XDG_DATA_HOME/tintrix or ~/.local/share/tintrix
  std::string secretsFile;          // empty = tintrix-server.secrets in the data dir
  std::string adminCredentialFile;  // empty = the admin credential of the secrets file
  DatabaseConfig database;
  HttpConfig http;
  AuthConfig auth;
  NodeConfig nodes;
  WriteBudgetConfig playerWrites;
  PushConfig push;
  std::vector<std::pair<std::string, std::string>> remoteConfig;  // defaults, in order
  std::vector<LeaderboardConfig> leaderboards;
  std::vector<AdUnit> adUnits;
};

}  // namespace tintrix::server
