/*
 * Sends calls to the backend and reports each outcome as a BackendAnswer. SendToBackend branches
 * on the session's availability: online calls go to SendNow and have their response converted by
 * Read, offline ones go to Fail, and calls made during the start collect in one WaitingCalls
 * service per engine. When the session leaves Starting, a single listener passes the collected
 * calls through SendToBackend again.
 */
#include "services/backend_request.h"

#include <cctype>
#include <memory>

#include "engine/engine.h"
#include "services/backend_session.h"

namespace services {

namespace {
using Pending = std::vector<std::pair<BackendCall, std::function<void(const BackendAnswer&)>>>;

// Posts the failure instead of calling back directly, so callers get the same later-frame timing
// as with a real response.
void Fail(std::function<void(const BackendAnswer&)> then, std::string message) {
  engine::Engine::Current()->mainThread().Post(
      [then = std::move(then), message = std::move(message)] {
        BackendAnswer answer;
        answer.error = "NETWORK_ERROR";
        answer.message = message;
        then(answer);
      });
}

BackendAnswer Read(const engine::HttpResponse& response) {
  BackendAnswer answer;
  answer.status = response.status;
  if (response.result == engine::HttpResponse::Result::ConnectionError) {
    answer.error = "NETWORK_ERROR";
    answer.message = response.error;
    return answer;
  }
  auto body = nlohmann::ordered_json::parse(response.body, nullptr, false);
  if (response.ok()) {
    answer.ok = true;
    // A success whose body is empty or not JSON stays ok with a null body, so callers must check
    // the shape themselves, as AuthClient's Adopt does with is_object.
    answer.body = body.is_discarded() ? nlohmann::ordered_json() : std::move(body);
    return answer;
  }
  // The API's own code is used only when it is a string. A 502 with an HTML page becomes
  // "HTTP_502" with the transport's text as message.
  if (body.is_object() && body.contains("error") && body["error"].is_string()) {
    answer.error = body["error"].get<std::string>();
    if (body.contains("message") && body["message"].is_string())
      answer.message = body["message"].get<std::string>();
  } else {
    answer.error = "HTTP_" + std::to_string(response.status);
    answer.message = response.error;
  }
  return answer;
}

void SendNow(BackendCall call, std::function<void(const BackendAnswer&)> then) {
  BackendSession& session = BackendSession::Get();
  engine::HttpRequest request;
  request.method = call.method;
  request.url = session.baseUrl() + call.path;
  request.timeoutSeconds = call.timeoutSeconds;
  request.headers = std::move(call.headers);
  // With no token in the session the call still goes out, just without the header.
  if (call.withToken && !session.accessToken().empty())
    request.headers.emplace_back("Authorization", "Bearer " + session.accessToken());
  if (call.body) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = call.body->dump();
  }
  engine::Engine::Current()->http().Send(
      std::move(request),
      [then = std::move(then)](const engine::HttpResponse& response) { then(Read(response)); });
}

// Calls made while the backend is still starting, sent once it is known.
struct WaitingCalls {
  Pending calls;
  // Keeps it to one listener however many calls wait; it is never removed, and finds an empty list
  // on later events.
  bool listening = false;
};
}  // namespace

void SendToBackend(BackendCall call, std::function<void(const BackendAnswer&)> then) {
  BackendSession& session = BackendSession::Get();
  switch (session.availability()) {
    case BackendSession::Availability::Online:
      SendNow(std::move(call), std::move(then));
      return;
    case BackendSession::Availability::Offline:
      Fail(std::move(then), "the backend is offline");
      return;
    case BackendSession::Availability::Starting:
      break;
  }
  engine::Engine& e = *engine::Engine::Current();
  WaitingCalls* waiting = e.GetService<WaitingCalls>();
  if (waiting == nullptr) waiting = &e.AddService<WaitingCalls>();
  waiting->calls.emplace_back(std::move(call), std::move(then));
  if (waiting->listening) return;
  waiting->listening = true;
  session.changed.AddListener([waiting] {
    // The event also fires for credential changes, which say nothing about where the backend is.
    if (BackendSession::Get().availability() == BackendSession::Availability::Starting) return;
    // The list is emptied before sending, because a callee may add to it again if the session is
    // back in Starting.
    Pending calls = std::move(waiting->calls);
    waiting->calls.clear();
    for (auto& [c, t] : calls)
      SendToBackend(std::move(c), std::move(t));
  });
}

// The dot is escaped too, so "a.b c" gives "a%2Eb%20c" and a segment of ".." cannot act as a
// parent path.
std::string EncodeSegment(const std::string& segment) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : segment) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace services
