#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace services {

// One answer of the backend, as the clients see it: a parsed body on success; the API's stable
// error code and message otherwise ("NETWORK_ERROR" when no answer came).
struct BackendAnswer {
  bool ok = false;
  long status = 0;
  nlohmann::ordered_json body;
  std::string error;
  std::string message;

  // "CODE: message", the error text a faulted task carries.
  std::string ErrorText() const { return message.empty() ? error : error + ": " + message; }
};

struct BackendCall {
  std::string method = "GET";
  std::string path;  // from the API root, e.g. "/v1/auth/anonymous"; segments already encoded
  std::optional<nlohmann::ordered_json> body;
  bool withToken = false;  // Authorization: Bearer <the session's access token>
  std::vector<std::pair<std::string, std::string>> headers;
  double timeoutSeconds = 10;
};

// Sends one call to the backend of BackendSession over the engine's web client. While the
// backend is still starting the call waits for it; when it is offline the call fails at once with
// "NETWORK_ERROR". `then` runs on the main thread, in a later frame.
void SendToBackend(BackendCall call, std::function<void(const BackendAnswer&)> then);

// Percent-encodes one path segment.
std::string EncodeSegment(const std::string& segment);

}  // namespace services
