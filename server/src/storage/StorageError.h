#pragma once

#include <stdexcept>
#include <string>

namespace tintrix::server {

// A database call failed. `connectionLost` tells the pool to replace the connection.
class StorageError : public std::runtime_error {
 public:
  enum class Kind { Other, ConnectionLost, ForeignKey };

  explicit StorageError(const std::string& message, bool connectionLost = false)
      : std::runtime_error(message), kind_(connectionLost ? Kind::ConnectionLost : Kind::Other) {}
  StorageError(const std::string& message, Kind kind) : std::runtime_error(message), kind_(kind) {}

  bool ConnectionLost() const { return kind_ == Kind::ConnectionLost; }
  // The statement broke a foreign key; on SQLite the statement was undone, the transaction
  // goes on.
  bool ForeignKeyViolation() const { return kind_ == Kind::ForeignKey; }

 private:
  Kind kind_;
};

}  // namespace tintrix::server
