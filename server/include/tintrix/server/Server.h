#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tintrix/server/Options.h"

namespace tintrix::server {

class ServerImpl;

struct StartResult {
  std::uint16_t port = 0;
  std::string error;  // empty on success
  explicit operator bool() const { return error.empty(); }
};

// The backend: opens the database, then serves HTTP on its own threads until Stop().
class Server {
 public:
  explicit Server(Options options);
  ~Server();  // stops
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens storage, migrates it, binds the port and starts serving. Returns the bound port.
  StartResult Start();
  // Finishes requests in flight (their writes included), then closes everything. Idempotent.
  void Stop();

  std::uint16_t Port() const;
  bool Running() const;

 private:
  std::unique_ptr<ServerImpl> impl_;
};

}  // namespace tintrix::server
