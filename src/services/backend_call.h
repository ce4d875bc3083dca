#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace services {

// One request to the game's backend, as the service clients send it.
struct BackendCall {
  std::string method = "GET";
  std::string path;  // "/v1/...", already percent-encoded
  std::optional<nlohmann::json> body;
  // Needs the signed-in player's token (sent whenever there is one).
  bool needsPlayer = false;
  double timeoutSeconds = 10;

  static BackendCall Make(std::string method, std::string path, bool needsPlayer = false,
                          std::optional<nlohmann::json> body = std::nullopt) {
    BackendCall call;
    call.method = std::move(method);
    call.path = std::move(path);
    call.needsPlayer = needsPlayer;
    call.body = std::move(body);
    return call;
  }
};

// The answer: `ok` for a 2xx with a readable body (JSON, or empty); otherwise `error` says why in
// one line ("404 ENTRY_NOT_FOUND: ...", "offline", a transport error), and `code` is the
// backend's error code when it sent one.
struct BackendAnswer {
  bool ok = false;
  long status = 0;
  nlohmann::json json;
  std::string code;
  std::string error;
};

// Sends `call` once the backend's place is known (it waits while the session is starting, and a
// player's call also while nobody is signed in yet), on the engine's HTTP workers. `onDone` runs
// on the main thread in a later frame, exactly once; an offline backend answers "offline".
void SendToBackend(BackendCall call, std::function<void(const BackendAnswer&)> onDone);

// Percent-encodes one path segment or query value.
std::string UrlEncode(const std::string& text);

}  // namespace services
