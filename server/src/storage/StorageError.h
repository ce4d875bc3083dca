#pragma once

#include <stdexcept>
#include <string>

namespace tintrix::server {

// A database call failed. `connectionLost` tells the pool to replace the connection.
class StorageError : public std::runtime_error {
 public:
  explicit StorageError(const std::string& message, bool connectionLost = false)
      : std::runtime_error(message), connectionLost_(connectionLost) {}
  bool ConnectionLost() const { return connectionLost_; }

 private:
  bool connectionLost_;
};

}  // namespace tintrix::server
