#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

#include "driver_session.h"
#include "engine/engine.h"
#include "services/backend_request.h"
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
  // The operator's credential, from the secrets file the backend made.
  std::string AdminCredential() const {
    std::ifstream in(dir_.path() / "backend" / "tintrix-server.secrets");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    const std::string s = text.str();
    return std::regex_search(s, m, std::regex("admin_credential = \"([^\"]+)\"")) ? m[1].str() : "";
  }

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

// Sends one call through the current engine's clients and runs frames until it is answered.
inline BackendAnswer Call(engine::Engine& engine, BackendCall call) {
  std::optional<BackendAnswer> answer;
  SendToBackend(std::move(call), [&](const BackendAnswer& a) { answer = a; });
  for (int i = 0; i < 200 && !answer; ++i)
    engine.Step(0.01);
  EXPECT_TRUE(answer);
  return answer.value_or(BackendAnswer{});
}

}  // namespace services::testing
