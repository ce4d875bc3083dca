#include "storage/DatabaseUrl.h"

#include <libpq-fe.h>

#include <memory>

namespace tintrix::server {
namespace {

struct ConninfoFree {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using Conninfo = std::unique_ptr<PQconninfoOption, ConninfoFree>;

// libpq's reading of a connection string; null when libpq cannot read it. Its error text is
// dropped: it quotes the offending part of the URL, which may be the password.
Conninfo ParseConninfo(const std::string& text) {
  char* error = nullptr;
  Conninfo options(PQconninfoParse(text.c_str(), &error));
  PQfreemem(error);
  return options;
}

std::string Option(const PQconninfoOption* options, std::string_view name) {
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (name == option->keyword && option->val != nullptr) return option->val;
  }
  return {};
}

}  // namespace

std::optional<DatabaseUrl> DatabaseUrl::Parse(const std::string& url, std::string& problem) {
  problem.clear();
  if (url.starts_with("sqlite:")) {
    std::string path = url.substr(7);
    if (path.starts_with("//")) path = path.substr(2);  // sqlite:///abs/path
    if (path.empty()) {
      problem = "the SQLite database URL names no file: use sqlite:PATH";
      return std::nullopt;
    }
    return DatabaseUrl{Dialect::Sqlite, path};
  }
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
    const Conninfo options = ParseConninfo(url);
    // libpq ends the credentials at the first '@': a host holding one is the rest of a
    // password with an unencoded '@', which would otherwise be shown as a host name.
    if (!options || Option(options.get(), "host").find('@') != std::string::npos) {
      problem =
          "the PostgreSQL database URL cannot be read (a character such as @ : / ? # or % in "
          "the user name or password must be percent-encoded)";
      return std::nullopt;
    }
    return DatabaseUrl{Dialect::Postgres, url};
  }
  problem = "unsupported database URL: use sqlite:PATH or postgresql://...";
  return std::nullopt;
}

std::optional<DatabaseUrl> DatabaseUrl::Parse(const std::string& url) {
  std::string problem;
  return Parse(url, problem);
}

std::string DatabaseUrl::Redacted() const {
  if (dialect == Dialect::Sqlite) return "sqlite:" + target;
  // Rebuilt from libpq's reading rather than edited, so no spelling of a password survives.
  const Conninfo options = ParseConninfo(target);
  if (!options) return "postgresql://(unreadable URL)";
  const PQconninfoOption* all = options.get();
  std::string out = "postgresql://";
  const std::string user = Option(all, "user");
  const bool hasPassword = !Option(all, "password").empty();
  if (!user.empty() || hasPassword) out += user + (hasPassword ? ":***" : "") + "@";
  const std::string host = Option(all, "host");
  const bool socketDirectory = host.find('/') != std::string::npos;
  if (!socketDirectory) out += host;
  if (const std::string port = Option(all, "port"); !port.empty()) out += ":" + port;
  out += "/" + Option(all, "dbname");
  if (socketDirectory) out += "?host=" + host;
  return out;
}

}  // namespace tintrix::server
