#include "storage/DatabaseUrl.h"

namespace tintrix::server {

std::optional<DatabaseUrl> DatabaseUrl::Parse(const std::string& url) {
  if (url.starts_with("sqlite:")) {
    std::string path = url.substr(7);
    if (path.starts_with("//")) path = path.substr(2);  // sqlite:///abs/path
    if (path.empty()) return std::nullopt;
    return DatabaseUrl{Dialect::Sqlite, path};
  }
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
    return DatabaseUrl{Dialect::Postgres, url};
  }
  return std::nullopt;
}

std::string DatabaseUrl::Redacted() const {
  if (dialect == Dialect::Sqlite) return "sqlite:" + target;
  std::string out = target;
  const auto scheme = out.find("://");
  const auto at = out.find('@', scheme + 3);
  if (scheme != std::string::npos && at != std::string::npos) {
    const auto colon = out.find(':', scheme + 3);
    if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
  }
  // A password given as a query parameter.
  const auto password = out.find("password=");
  if (password != std::string::npos) {
    const auto end = out.find('&', password);
    out.replace(password + 9, (end == std::string::npos ? out.size() : end) - password - 9, "***");
  }
  return out;
}

}  // namespace tintrix::server
