/*
 * Turns a TOML configuration into a Config, starting from the defaults and overwriting what the
 * text sets. Read walks the root table and hands the larger sections to helpers, each of which
 * wraps its table in a TableReader that checks types and ranges and records the names asked for.
 * The first problem is thrown as an exception, and ParseConfig turns it into an error text, so
 * callers get either a complete Config or a message.
 */
#include "tintrix/server/ConfigFile.h"

#include <toml++/toml.h>

#include <fstream>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace tintrix::server {
namespace {

// A type of its own lets ParseConfig catch exactly the problems of the settings, while other
// exceptions pass through.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the members of one table, remembering which were read so that anything left over
// (a misspelt key) is reported.
class TableReader {
 public:
  // The table is held by reference and must outlive the reader. The path is the table's place in
  // the file, used for messages, and is empty for the root.
  TableReader(const toml::table& table, std::string path) : table_(table), path_(std::move(path)) {}

  // As with the other readers of single values, an absent key leaves out untouched, so whatever
  // the caller put there beforehand is the default.
  void String(const char* key, std::string& out) {
    if (const auto* node = Find(key)) {
      const auto value = node->value<std::string>();
      if (!node->is_string() || !value) Fail(key, "must be a string");
      out = *value;
    }
  }

  // Both limits are inclusive and are checked on the 64-bit value before the cast, so a number too
  // large for Int is refused and not cut off, provided the caller's max fits in Int.
  template <class Int>
  void Integer(const char* key, Int& out, std::int64_t min, std::int64_t max) {
    if (const auto* node = Find(key)) {
      if (!node->is_integer()) Fail(key, "must be an integer");
      const auto value = *node->value<std::int64_t>();
      if (value < min || value > max) {
        Fail(key, "must be from " + std::to_string(min) + " to " + std::to_string(max));
      }
      out = static_cast<Int>(value);
    }
  }

  void Number(const char* key, double& out, double min, double max) {
    if (const auto* node = Find(key)) {
      // Integers count as numbers too, so both 5 and 5.0 are accepted.
      if (!node->is_number()) Fail(key, "must be a number");
      const double value = *node->value<double>();
      if (value < min || value > max) Fail(key, "is out of range");
      out = value;
    }
  }

  void Bool(const char* key, bool& out) {
    if (const auto* node = Find(key)) {
      if (!node->is_boolean()) Fail(key, "must be true or false");
      out = *node->value<bool>();
    }
  }

  void StringList(const char* key, std::vector<std::string>& out) {
    if (const auto* node = Find(key)) {
      const auto* array = node->as_array();
      if (array == nullptr) Fail(key, "must be a list of strings");
      // The list in the file replaces the default list and does not add to it, so an empty list
      // clears it. A failure halfway leaves out partly filled, but the exception discards the
      // whole Config.
      out.clear();
      for (const auto& item : *array) {
        if (!item.is_string()) Fail(key, "must be a list of strings");
        out.push_back(*item.value<std::string>());
      }
    }
  }

  // Null means that the section is absent and its defaults stay. The pointer leads into the parsed
  // document and is valid only as long as that is.
  const toml::table* Table(const char* key) {
    const auto* node = Find(key);
    if (node == nullptr) return nullptr;
    if (!node->is_table()) Fail(key, "must be a table");
    return node->as_table();
  }

  const toml::array* TableList(const char* key) {
    const auto* node = Find(key);
    if (node == nullptr) return nullptr;
    const auto* array = node->as_array();
    // An empty array does not count as an array of tables in toml++, so it is let through
    // separately. Callers may therefore use as_table() on each element without a test, and an
    // empty list simply runs no loop.
    if (array == nullptr || !array->is_array_of_tables()) {
      if (array == nullptr || !array->empty())
        Fail(key, "must be a list of tables ([[" + Path(key) + "]])");
    }
    return array;
  }

  // Every member as (name, string): for free-form tables such as the remote parameters.
  std::vector<std::pair<std::string, std::string>> AllStrings() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, node] : table_) {
      const std::string name(key.str());
      // Every name is marked as read, so a table taken this way needs no call of Finish.
      read_.insert(name);
      if (!node.is_string()) Fail(name.c_str(), "must be a string");
      out.emplace_back(name, *node.value<std::string>());
    }
    return out;
  }

  // Call this after the last read, since any name not asked for by then counts as unknown. A root
  // key "lissen" gives "lissen: unknown setting".
  void Finish() const {
    for (const auto& [key, node] : table_) {
      const std::string name(key.str());
      if (!read_.contains(name)) {
        throw ConfigError(Path(name.c_str()) + ": unknown setting");
      }
    }
  }

  // Always throws, so the code after a failed check can rely on the value being good.
  [[noreturn]] void Fail(const char* key, const std::string& message) const {
    throw ConfigError(Path(key) + " " + message);
  }

  // Joins the names with dots, so "enabled" in the table auth.dev_provider becomes
  // "auth.dev_provider.enabled"; in the root the key stands alone.
  std::string Path(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

 private:
  // The name is recorded even when the key is absent, and every reader of a named key goes through
  // here. Looking into table_ directly would make Finish report a valid setting as unknown.
  const toml::node* Find(const char* key) {
    read_.insert(key);
    return table_.get(key);
  }

  const toml::table& table_;
  std::string path_;
  std::set<std::string> read_;
};

// Replaces the default boards with those of the file. Entries are numbered from 0 in messages, so
// the second one is leaderboards[1].
void ReadLeaderboards(const toml::array& list, std::vector<LeaderboardConfig>& out) {
  static const std::regex kKey("^[0-9a-f]{64}$");
  out.clear();
  std::set<std::string> keys;
  for (std::size_t i = 0; i < list.size(); ++i) {
    TableReader reader(*list[i].as_table(), "leaderboards[" + std::to_string(i) + "]");
    LeaderboardConfig board;
    // These start as the default words, so an absent setting takes the same path through the
    // comparisons below as a written one.
    std::string order = "descending";
    std::string update = "best";
    reader.String("name", board.name);
    reader.String("key", board.key);
    reader.String("order", order);
    reader.String("update", update);
    reader.Integer("max_name_length", board.maxNameLength, 1, 1024);
    reader.Integer("max_extra_bytes", board.maxExtraBytes, 0, 65536);
    // Runs before the contents are checked, so a misspelt "key" is reported by its wrong name and
    // not as a bad key value.
    reader.Finish();
    if (!std::regex_match(board.key, kKey)) {
      reader.Fail("key", "must be 64 lowercase hexadecimal characters");
    }
    // insert reports false when the key is already in the set. The set starts empty for each call,
    // so only boards of this list are compared.
    if (!keys.insert(board.key).second) reader.Fail("key", "is used by two boards");
    if (order == "ascending") {
      board.order = SortOrder::Ascending;
    } else if (order == "descending") {
      board.order = SortOrder::Descending;
    } else {
      reader.Fail("order", "must be \"ascending\" (lowest first) or \"descending\"");
    }
    if (update == "best") {
      board.update = UpdateRule::Best;
    } else if (update == "latest") {
      board.update = UpdateRule::Latest;
    } else {
      reader.Fail("update", "must be \"best\" or \"latest\"");
    }
    out.push_back(std::move(board));
  }
}

// Replaces the default units. The format starts empty and matches none of the known words, so each
// unit must name one.
void ReadAdUnits(const toml::array& list, std::vector<AdUnit>& out) {
  static const std::regex kColor("^#[0-9A-Fa-f]{6}$");
  static const std::regex kId("^[A-Za-z0-9._:-]{1,128}$");
  out.clear();
  std::set<std::string> ids;
  for (std::size_t i = 0; i < list.size(); ++i) {
    TableReader reader(*list[i].as_table(), "ads.units[" + std::to_string(i) + "]");
    AdUnit unit;
    std::string format;
    reader.String("id", unit.id);
    reader.String("format", format);
    if (!std::regex_match(unit.id, kId)) {
      reader.Fail("id", "must be 1 to 128 letters, digits or . _ : -");
    }
    if (!ids.insert(unit.id).second) reader.Fail("id", "is used by two units");
    if (format == "interstitial") {
      unit.format = AdFormat::Interstitial;
    } else if (format == "rewarded") {
      unit.format = AdFormat::Rewarded;
    } else if (format == "banner") {
      unit.format = AdFormat::Banner;
    } else {
      reader.Fail("format", "must be \"interstitial\", \"rewarded\" or \"banner\"");
    }
    if (const auto* creatives = reader.TableList("creatives")) {
      for (std::size_t c = 0; c < creatives->size(); ++c) {
        // The nested path tells both positions: the second creative of the first unit is
        // ads.units[0].creatives[1].
        TableReader cr(*(*creatives)[c].as_table(),
                       reader.Path("creatives") + "[" + std::to_string(c) + "]");
        AdCreative creative;
        cr.String("id", creative.id);
        cr.String("title", creative.title);
        cr.String("text", creative.text);
        cr.String("call_to_action", creative.callToAction);
        cr.String("url", creative.url);
        cr.String("background_color", creative.backgroundColor);
        cr.String("text_color", creative.textColor);
        cr.String("accent_color", creative.accentColor);
        cr.Number("duration_seconds", creative.durationSeconds, 0, 600);
        cr.Number("closable_after_seconds", creative.closableAfterSeconds, 0, 600);
        cr.String("reward_type", creative.rewardType);
        cr.Integer("reward_amount", creative.rewardAmount, 0, 1000000);
        cr.Finish();
        if (creative.id.empty()) cr.Fail("id", "must not be empty");
        // Colors are checked after reading, so a default that the file leaves in place has to
        // satisfy the pattern as well.
        for (const auto* color :
             {&creative.backgroundColor, &creative.textColor, &creative.accentColor}) {
          if (!std::regex_match(*color, kColor)) cr.Fail("color", "values must look like #RRGGBB");
        }
        // Depends on the unit's format, which is why the format is settled before the creatives
        // are read.
        if (unit.format == AdFormat::Rewarded && creative.rewardType.empty()) {
          cr.Fail("reward_type", "is required for rewarded units");
        }
        unit.creatives.push_back(std::move(creative));
      }
    }
    // Has to follow the creatives: until TableList has asked for them, the name would count as
    // unknown.
    reader.Finish();
    // An absent list and an empty one both end here.
    if (unit.creatives.empty()) reader.Fail("creatives", "must hold at least one creative");
    out.push_back(std::move(unit));
  }
}

// No return follows the last line because Fail is marked noreturn. The reader is passed in only to
// name the setting's place in the message.
PasswordStrength ParseStrength(TableReader& reader, const std::string& text) {
  if (text == "interactive") return PasswordStrength::Interactive;
  if (text == "moderate") return PasswordStrength::Moderate;
  if (text == "sensitive") return PasswordStrength::Sensitive;
  reader.Fail("password_strength", "must be \"interactive\", \"moderate\" or \"sensitive\"");
}

// Reads the auth section into an AuthConfig that already holds the defaults. Each nested table
// gets its own reader and its own Finish, because the outer Finish sees only the names directly
// under auth.
void ReadAuth(const toml::table& table, AuthConfig& auth) {
  TableReader reader(table, "auth");
  reader.Integer("access_token_seconds", auth.accessTokenSeconds, 60, 7 * 24 * 3600);
  reader.Integer("refresh_token_seconds", auth.refreshTokenSeconds, 3600, 400LL * 24 * 3600);
  // Starts empty to tell whether the setting was given; an absent or empty one keeps the default
  // strength.
  std::string strength;
  reader.String("password_strength", strength);
  if (!strength.empty()) auth.passwordStrength = ParseStrength(reader, strength);
  reader.Integer("hash_threads", auth.hashThreads, 1, 64);
  reader.Integer("hash_queue", auth.hashQueue, 1, 100000);
  if (const auto* limits = reader.Table("rate_limit")) {
    TableReader r(*limits, "auth.rate_limit");
    // Zero is within the range: a RateLimiter built with 0 lets every call pass.
    r.Integer("per_address_per_minute", auth.rateLimit.perAddressPerMinute, 0, 1000000000);
    r.Integer("per_email_per_minute", auth.rateLimit.perEmailPerMinute, 0, 1000000000);
    r.Finish();
  }
  if (const auto* google = reader.Table("google")) {
    TableReader r(*google, "auth.google");
    r.String("audience", auth.google.audience);
    r.StringList("issuers", auth.google.issuers);
    r.String("jwks_file", auth.google.jwksFile);
    if (const auto* keys = r.TableList("keys")) {
      // Keys in the file replace the default keys as a whole, so a list that is present must name
      // every key wanted.
      auth.google.keys.clear();
      for (std::size_t i = 0; i < keys->size(); ++i) {
        TableReader k(*(*keys)[i].as_table(), "auth.google.keys[" + std::to_string(i) + "]");
        ProviderKey key;
        k.String("id", key.id);
        k.String("pem", key.pem);
        k.Finish();
        // The message continues the setting's path, giving "auth.google.keys[0].id and pem are
        // both required".
        if (key.id.empty() || key.pem.empty()) k.Fail("id", "and pem are both required");
        auth.google.keys.push_back(std::move(key));
      }
    }
    r.Finish();
  }
  if (const auto* dev = reader.Table("dev_provider")) {
    TableReader r(*dev, "auth.dev_provider");
    r.Bool("enabled", auth.devProvider.enabled);
    r.String("issuer", auth.devProvider.issuer);
    const std::string& issuer = auth.devProvider.issuer;
    const std::string suffix = "/v1/oidc";
    // An empty issuer is accepted. Otherwise the text must be longer than the 8 characters of the
    // suffix, which also keeps the subtraction in compare from wrapping round, must end in exactly
    // that suffix without a trailing slash, and must begin with http or https.
    if (!issuer.empty() &&
        (issuer.size() <= suffix.size() ||
         issuer.compare(issuer.size() - suffix.size(), suffix.size(), suffix) != 0 ||
         (issuer.rfind("https://", 0) != 0 && issuer.rfind("http://", 0) != 0))) {
      r.Fail("issuer", "must be this server's public address followed by /v1/oidc");
    }
    r.Finish();
  }
  reader.Finish();
}

// Every section is optional, and settings that are absent keep the values of DefaultConfig. The
// limits given here are the accepted ranges, so a new setting needs its line in this function or a
// helper, or else Finish refuses it.
Config Read(const toml::table& root) {
  Config config = DefaultConfig();
  TableReader reader(root, "");
  reader.String("listen", config.listen);
  reader.String("data_dir", config.dataDir);
  reader.String("secrets_file", config.secretsFile);
  reader.String("admin_credential_file", config.adminCredentialFile);
  if (const auto* database = reader.Table("database")) {
    TableReader r(*database, "database");
    r.String("url", config.database.url);
    r.Integer("read_connections", config.database.readConnections, 1, 256);
    r.Integer("max_batch", config.database.maxBatch, 1, 100000);
    r.Integer("log_retention", config.database.logRetention, 1000, 100000000);
    r.Finish();
  }
  if (const auto* http = reader.Table("http")) {
    TableReader r(*http, "http");
    r.Integer("io_threads", config.http.ioThreads, 1, 64);
    r.Integer("threads", config.http.threads, 4, 4096);
    // The upper limit is 64 MiB, 67108864 bytes, the same as for max_node_bytes below.
    r.Integer("max_body_bytes", config.http.maxBodyBytes, 1024, 64 * 1024 * 1024);
    r.Integer("max_header_bytes", config.http.maxHeaderBytes, 1024, 1024 * 1024);
    r.Integer("max_header_count", config.http.maxHeaderCount, 8, 10000);
    r.Integer("max_connections", config.http.maxConnections, 16, 1000000);
    r.Integer("max_connections_per_address", config.http.maxConnectionsPerAddress, 1, 1000000);
    r.Integer("header_timeout_seconds", config.http.headerTimeoutSeconds, 1, 3600);
    r.Integer("read_timeout_seconds", config.http.readTimeoutSeconds, 1, 3600);
    r.Integer("keep_alive_seconds", config.http.keepAliveSeconds, 1, 3600);
    r.Integer("keep_alive_max_requests", config.http.keepAliveMaxRequests, 1, 100000000);
    r.Integer("stop_grace_seconds", config.http.stopGraceSeconds, 1, 60);
    r.Bool("log_requests", config.http.logRequests);
    r.Integer("connection_heartbeat_seconds", config.http.connectionHeartbeatSeconds, 1, 3600);
    r.Finish();
  }
  if (const auto* auth = reader.Table("auth")) ReadAuth(*auth, config.auth);
  if (const auto* nodes = reader.Table("nodes")) {
    TableReader r(*nodes, "nodes");
    r.Integer("max_node_bytes", config.nodes.maxNodeBytes, 1024, 64 * 1024 * 1024);
    r.Integer("max_depth", config.nodes.maxDepth, 2, 256);
    r.Finish();
  }
  if (const auto* writes = reader.Table("player_writes")) {
    TableReader r(*writes, "player_writes");
    r.Number("per_second", config.playerWrites.perSecond, 0, 1000000);
    r.Integer("burst", config.playerWrites.burst, 1, 1000000);
    r.Finish();
  }
  if (const auto* push = reader.Table("push")) {
    TableReader r(*push, "push");
    r.Integer("max_devices_per_player", config.push.maxDevicesPerPlayer, 1, 1000);
    r.Integer("max_queued_per_device", config.push.maxQueuedPerDevice, 1, 1000000);
    r.Integer("max_fetch", config.push.maxFetch, 1, 10000);
    r.Finish();
  }
  if (const auto* remote = reader.Table("remote_config")) {
    TableReader r(*remote, "remote_config");
    static const std::regex kName("^[A-Za-z0-9_]{1,64}$");
    // Unlike the lists, these parameters are merged: a name among the defaults gets the new value
    // in its old place, a new name is added at the end, and defaults the file does not mention
    // remain.
    for (auto& [name, value] : r.AllStrings()) {
      if (!std::regex_match(name, kName)) r.Fail(name.c_str(), "is not a valid parameter name");
      bool replaced = false;
      for (auto& existing : config.remoteConfig) {
        if (existing.first == name) {
          existing.second = value;
          replaced = true;
        }
      }
      if (!replaced) config.remoteConfig.emplace_back(name, value);
    }
  }
  // An absent list keeps the default boards, while an empty one removes them all, since
  // ReadLeaderboards clears before it reads.
  if (const auto* boards = reader.TableList("leaderboards")) {
    ReadLeaderboards(*boards, config.leaderboards);
  }
  if (const auto* ads = reader.Table("ads")) {
    TableReader r(*ads, "ads");
    if (const auto* units = r.TableList("units")) ReadAdUnits(*units, config.adUnits);
    r.Finish();
  }
  // Catches misspelt section names too, because a section counts as read only once Table or
  // TableList has asked for it. It must stay behind the last section.
  reader.Finish();
  return config;
}

}  // namespace

// The config is set only after Read has returned, so an error never comes with a half-read
// configuration. Syntax errors carry line and column, as in "server.toml:3:7: ...", while a bad
// setting is named by its path.
ConfigResult ParseConfig(std::string_view text, std::string_view sourceName) {
  ConfigResult result;
  try {
    const toml::table root = toml::parse(text, sourceName);
    result.config = Read(root);
  } catch (const toml::parse_error& error) {
    std::ostringstream message;
    message << sourceName << ":" << error.source().begin.line << ":" << error.source().begin.column
            << ": " << error.description();
    result.error = message.str();
  } catch (const ConfigError& error) {
    result.error = std::string(sourceName) + ": " + error.what();
  }
  return result;
}

// A file that cannot be opened is an error and does not fall back to the defaults. Binary mode
// passes the bytes on unchanged, and the path serves as the source name in messages.
ConfigResult LoadConfigFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "cannot read configuration file " + path};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseConfig(text.str(), path);
}

}  // namespace tintrix::server
