/*
 * Sends BackendCalls over the engine's HTTP client and turns each response into a BackendAnswer.
 * SendToBackend asks Ready whether a call can go now; if not, the call waits in a listener on the
 * session's changed event and is tested again each time that fires. Send then either posts an
 * "offline" answer or builds the request, whose response passes through Read.
 */
#include "services/backend_call.h"

#include <cctype>
#include <memory>
#include <utility>

#include "engine/engine.h"
#include "services/backend_session.h"

namespace services {

namespace {

using Availability = BackendSession::Availability;

// An offline backend counts as ready even for a player's call: Send then answers "offline" at
// once, rather than leaving the call to wait for a sign-in.
bool Ready(const BackendSession& session, const BackendCall& call) {
  if (session.availability() == Availability::Starting) return false;
  return !(call.needsPlayer && session.availability() == Availability::Online &&
           !session.signedIn());
}

BackendAnswer Read(const engine::HttpResponse& response) {
  BackendAnswer answer;
  answer.status = response.status;
  if (response.result == engine::HttpResponse::Result::ConnectionError) {
    answer.error = response.error.empty() ? "connection failed" : response.error;
    return answer;
  }
  // Parsing without exceptions marks bad input as discarded; it becomes null here so the checks
  // below need to know one case only.
  answer.json = nlohmann::json::parse(response.body, nullptr, false);
  if (answer.json.is_discarded()) answer.json = nullptr;
  if (response.ok() && response.status >= 200 && response.status < 300) {
    // An empty body and a literal null both count as readable. A 200 carrying an HTML page parses
    // to null and becomes "unreadable answer".
    answer.ok = response.body.empty() || !answer.json.is_null() || response.body == "null";
    if (!answer.ok) answer.error = "unreadable answer";
    return answer;
  }
  if (answer.json.is_object()) {
    answer.code = answer.json.value("error", "");
    answer.error = std::to_string(response.status) + " " + answer.code + ": " +
                   answer.json.value("message", "");
  } else {
    answer.error = std::to_string(response.status) + " " + response.error;
  }
  return answer;
}

void Send(const BackendCall& call, std::function<void(const BackendAnswer&)> onDone) {
  BackendSession& session = BackendSession::Get();
  engine::Engine& e = *engine::Engine::Current();
  if (session.availability() != Availability::Online) {
    // Posted rather than called directly, so onDone never runs before SendToBackend has returned
    // to its caller.
    e.mainThread().Post([done = std::move(onDone)] {
      BackendAnswer offline;
      offline.error = "offline";
      done(offline);
    });
    return;
  }
  engine::HttpRequest request;
  request.method = call.method;
  request.url = session.baseUrl() + call.path;
  request.timeoutSeconds = call.timeoutSeconds;
  if (session.signedIn()) {
    request.headers.emplace_back("Authorization", "Bearer " + session.accessToken());
  }
  if (call.body) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = call.body->dump();
  }
  e.http().Send(std::move(request),
                [done = std::move(onDone)](const engine::HttpResponse& r) { done(Read(r)); });
}

}  // namespace

void SendToBackend(BackendCall call, std::function<void(const BackendAnswer&)> onDone) {
  BackendSession& session = BackendSession::Get();
  if (Ready(session, call)) {
    Send(call, std::move(onDone));
    return;
  }
  // Held until the session says where the backend is (and who plays, for a player's call).
  auto listener = std::make_shared<engine::ListenerId>(0);
  *listener =
      session.changed.Add([listener, call = std::move(call), done = std::move(onDone)]() mutable {
        BackendSession& s = BackendSession::Get();
        // A zeroed id marks the call as already sent, so a further event reaching this listener
        // cannot send it twice.
        if (*listener == 0 || !Ready(s, call)) return;
        s.changed.Remove(*listener);
        *listener = 0;
        Send(call, std::move(done));
      });
}

std::string UrlEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned bytes keep isalnum defined and both hex indexes within 0 to 15 for non-ASCII text. A
  // space becomes %20, and the two UTF-8 bytes C3 A9 become %C3%A9.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace services
