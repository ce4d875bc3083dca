/*
 * Picks the game's backend at launch and tells BackendSession where it is. A configured address
 * goes online at once, and a missing data folder goes offline at once. Otherwise Connect registers
 * the service, lets BackgroundQueue build and start the server, and reports online or offline in
 * the completion callback. Until that callback has run, server_ is null and running() is false.
 */
#include "services/embedded_backend.h"

#include <memory>
#include <string>

#include "engine/engine.h"
#include "services/backend_session.h"
#include "services/background_queue.h"
#include "services/embedded_backend_config.h"
#include "services/game_settings.h"
#include "tintrix/server/Server.h"

namespace services {

namespace {
using tintrix::server::LogLevel;

// The backend's own warnings and errors reach the game's debug log; its routine lines do not.
tintrix::server::LogSink ForwardToGameLog(engine::Engine& engine) {
  return [&engine](LogLevel level, std::string_view message) {
    if (level == LogLevel::Warning) engine.log().Write(engine::LogLevel::Warning, message);
    if (level == LogLevel::Error) engine.log().Write(engine::LogLevel::Error, message);
  };
}
}  // namespace

EmbeddedBackend::EmbeddedBackend() = default;

EmbeddedBackend::~EmbeddedBackend() {
  if (server_) server_->Stop();
}

bool EmbeddedBackend::running() const {
  return server_ && server_->Running();
}

void EmbeddedBackend::Connect() {
  engine::Engine& engine = *engine::Engine::Current();
  const GameSettings& settings = GameSettings::Current();
  BackendSession& session = BackendSession::Get();
  if (!settings.serverUrl.empty()) {
    engine::Debug::Log("Backend: using the configured server");
    session.SetOnline(settings.serverUrl);
    return;
  }
  const std::filesystem::path dataDir = engine.platform().dataDir;
  if (dataDir.empty()) {
    engine::Debug::LogWarning("Backend: no data folder for the embedded backend; playing offline");
    session.SetOffline();
    return;
  }
  EmbeddedBackend& backend = engine.AddService<EmbeddedBackend>();
  tintrix::server::Options options;
  options.host = "127.0.0.1";
  // Port 0 lets the system pick a free port; the one it chose comes back in result->port and goes
  // into the session's address.
  options.port = 0;
  options.config = EmbeddedBackendConfig(settings, engine.platform().version, dataDir);
  options.log = ForwardToGameLog(engine);
  // Both callbacks hold these two boxes: the first fills them, the second reads them, so they must
  // outlive Connect's own stack frame.
  auto result = std::make_shared<tintrix::server::StartResult>();
  auto server = std::make_shared<std::unique_ptr<tintrix::server::Server>>();
  BackgroundQueue::Get().Run(
      [options = std::move(options), result, server]() mutable {
        *server = std::make_unique<tintrix::server::Server>(std::move(options));
        *result = (*server)->Start();
      },
      [&backend, result, server] {
        if (!*result) {
          engine::Debug::LogError("Backend: the embedded backend could not start (" +
                                  result->error + "); playing offline");
          BackendSession::Get().SetOffline();
          return;
        }
        // Ownership moves to the service before the session goes online, so running() already
        // answers for the started server and the destructor will stop it. After a failed start
        // server_ stays null.
        backend.server_ = std::move(*server);
        engine::Debug::Log("Backend: embedded backend on 127.0.0.1:" +
                           std::to_string(result->port));
        BackendSession::Get().SetOnline("http://127.0.0.1:" + std::to_string(result->port));
      });
}

}  // namespace services
