#pragma once

#include <optional>
#include <string>

#include "storage/Connection.h"

namespace tintrix::server {

// "sqlite:PATH" or "postgresql://..." (also "postgres://...").
struct DatabaseUrl {
  Dialect dialect = Dialect::Sqlite;
  std::string target;  // the SQLite path, or the libpq connection URI

  static std::optional<DatabaseUrl> Parse(const std::string& url);
  // The URL with any password replaced, fit for logs.
  std::string Redacted() const;
};

}  // namespace tintrix::server
