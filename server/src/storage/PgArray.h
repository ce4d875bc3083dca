#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tintrix::server {

// The text form of a PostgreSQL array ({"a","b"} or {1,2}), passed as one bound parameter
// and cast in SQL ($1::text[]), so many rows travel in one statement.
class PgArray {
 public:
  void AddText(std::string_view value);
  void AddInteger(std::int64_t value);
  std::string Text() const { return "{" + items_ + "}"; }

 private:
  std::string items_;
};

}  // namespace tintrix::server
