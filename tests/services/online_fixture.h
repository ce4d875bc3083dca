#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "driver_session.h"
#include "engine/engine.h"
#include "services/backend_session.h"
#include "services/embedded_backend_config.h"
#include "services/game_settings.h"
#include "tintrix/server/Server.h"

namespace services::testing {

// A backend on 127.0.0.1 (SQLite in a temporary folder) for the service clients of one test.
class LocalBackend {
 public:
  explicit LocalBackend(std::function<void(tintrix::server::Config&)> adjust = nullptr) {
    tintrix::server::Config config =
        EmbeddedBackendConfig(GameSettings{}, TINTRIX_VERSION, dir_.path() / "backend");
    if (adjust) adjust(config);
    tintrix::server::Options options;
    options.config = std::move(config);
    options.log = [](tintrix::server::LogLevel, std::string_view) {};
    server_ = std::make_unique<tintrix::server::Server>(std::move(options));
    const auto started = server_->Start();
    EXPECT_TRUE(started) << started.error;
    port_ = started.port;
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Stop() { server_->Stop(); }

 private:
  testsupport::TempDir dir_;
  std::unique_ptr<tintrix::server::Server> server_;
  std::uint16_t port_ = 0;
};

// An engine as the game runs it headless (each frame waits for the answers already sent), with
// its data folder, pointed at a backend.
class OnlineEngine {
 public:
  OnlineEngine(const std::filesystem::path& dataDir, std::optional<std::string> backendUrl)
      : engine_(Options(dataDir)) {
    if (backendUrl) {
      BackendSession::Get().SetOnline(*backendUrl);
    } else {
      BackendSession::Get().SetOffline();
    }
  }
  engine::Engine& engine() { return engine_; }
  // Runs frames until `done` holds (at most `maxFrames`); false when it never did.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine_.Step(0.01);
    }
    return done();
  }

 private:
  static engine::Engine::Options Options(const std::filesystem::path& dataDir) {
    engine::Engine::Options o;
    o.dataDir = dataDir;
    o.synchronousNetwork = true;
    o.echoLog = false;
    o.version = TINTRIX_VERSION;
    return o;
  }
  engine::Engine engine_;
};

}  // namespace services::testing
