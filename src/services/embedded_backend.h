#pragma once

#include <memory>
#include <string>

namespace tintrix::server {
class Server;
}

namespace services {

// Connects the game to its backend at launch and keeps BackendSession's availability current:
// with a `server_url` setting that server; without one the backend library, started in-process
// on 127.0.0.1 (a free port, SQLite in the data folder) on a worker, so the first frame is not
// delayed. A backend that cannot start is logged once and the game plays offline.
class EmbeddedBackend {
 public:
  EmbeddedBackend();
  ~EmbeddedBackend();  // stops the embedded server
  EmbeddedBackend(const EmbeddedBackend&) = delete;
  EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

  // Call once, after the settings are installed.
  static void Connect();

  bool running() const;

 private:
  std::unique_ptr<tintrix::server::Server> server_;
};

}  // namespace services
