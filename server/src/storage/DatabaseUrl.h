#pragma once

#include <optional>
#include <string>

#include "storage/Connection.h"

namespace tintrix::server {

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."), the latter read by libpq's own
// parser so that what is checked and shown is what libpq will connect with.
struct DatabaseUrl {
  Dialect dialect = Dialect::Sqlite;
  std::string target;  // the SQLite path, or the libpq connection URI

  // Nullopt, with the reason in `problem`, for an unsupported or unreadable URL. The reason
  // never quotes the URL, which may hold a password.
  static std::optional<DatabaseUrl> Parse(const std::string& url, std::string& problem);
  static std::optional<DatabaseUrl> Parse(const std::string& url);
  // The URL without its password, fit for logs.
  std::string Redacted() const;
};

}  // namespace tintrix::server
