/*
 * Gets a messaging token for this device and then polls the backend for messages with it.
 * Construction starts reading the stored token and adds a late stage that drives the polling.
 * Token requests queue in `waiting_`, and Resolve answers them once loading is over, either from
 * `token_` or after a registration. The flags `loaded_`, `registering_` and `polling_` keep these
 * steps from overlapping, and a poll answer that rejects the token leads back to registration.
 */
#include "services/push_messaging.h"

#include <memory>
#include <optional>

#include "engine/engine.h"
#include "services/backend_request.h"
#include "services/backend_session.h"
#include "services/background_queue.h"
#include "services/session_file.h"

namespace services {

PushMessaging::PushMessaging() {
  engine::Engine& e = *engine::Engine::Current();
  if (e.platform().dataDir.empty()) {
    loaded_ = true;
  } else {
    file_ = e.platform().dataDir / "push-token";
    auto stored = std::make_shared<std::optional<std::string>>();
    // The worker gets a copy of the path and writes only to `stored`; the members are changed in
    // the second callback.
    BackgroundQueue::Get().Run([file = file_, stored] { *stored = session_file::LoadText(file); },
                               [this, stored] {
                                 // Set even when no file was found, since Resolve holds every
                                 // request until then. An empty stored text counts as no token and
                                 // leads to a registration.
                                 loaded_ = true;
                                 if (*stored) token_ = **stored;
                                 Resolve();
                               });
  }
  e.AddLateStage([this](float) {
    if (token_.empty() || polling_ || registering_) return;
    // Time is counted only while no request is running, so the 2 seconds start at the last answer,
    // not at the last request.
    sincePoll_ += engine::Engine::Current()->time().unscaledDeltaTime;
    if (sincePoll_ < kPollSeconds) return;
    sincePoll_ = 0;
    Poll();
  });
}

PushMessaging& PushMessaging::DefaultInstance() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* push = e.GetService<PushMessaging>()) return *push;
  return e.AddService<PushMessaging>();
}

ServiceTask<std::string> PushMessaging::GetTokenAsync() {
  ServiceTask<std::string> task;
  waiting_.push_back(task);
  Resolve();
  return task;
}

void PushMessaging::Resolve() {
  if (waiting_.empty() || !loaded_ || registering_) return;
  if (!token_.empty()) {
    // The list is taken out before the tasks are finished, and cleared because a moved-from vector
    // has no specified content.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& t : waiting)
      t.SetResult(token_);
    return;
  }
  registering_ = true;
  BackendSession& session = BackendSession::Get();
  // Offline goes ahead too, so the waiting tasks end with Register's answer and do not wait for a
  // sign-in.
  if (session.signedIn() || session.availability() == BackendSession::Availability::Offline) {
    Register();
    return;
  }
  // The device is linked to the player who signs in: wait for the sign-in (or for the backend
  // to turn out offline).
  auto listener = std::make_shared<engine::ListenerId>();
  *listener = session.changed.AddListener([this, listener] {
    BackendSession& s = BackendSession::Get();
    if (!s.signedIn() && s.availability() != BackendSession::Availability::Offline) return;
    // The id exists only after AddListener has returned, so the lambda reads it through the shared
    // pointer.
    s.changed.Remove(*listener);
    Register();
  });
}

void PushMessaging::Register() {
  // Already set when Resolve calls, but Poll comes here directly.
  registering_ = true;
  BackendCall call;
  call.method = "POST";
  call.path = "/v1/push/devices";
  call.withToken = true;
  SendToBackend(std::move(call), [this](const BackendAnswer& answer) {
    registering_ = false;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    const bool ok = answer.ok && answer.body.contains("token") && answer.body["token"].is_string();
    if (!ok) {
      for (auto& t : waiting)
        t.SetFaulted(answer.ok ? "the backend gave no messaging token" : answer.ErrorText());
      return;
    }
    token_ = answer.body["token"].get<std::string>();
    // Message ids are counted anew for a new token, so the next poll asks for everything after 0.
    lastId_ = 0;
    if (!file_.empty()) {
      BackgroundQueue::Get().Run([file = file_, token = token_] {
        if (!session_file::SaveText(file, token))
          engine::Debug::LogWarning("Push: the messaging token could not be kept");
      });
    }
    for (auto& t : waiting)
      t.SetResult(token_);
    TokenReceived.Invoke(token_);
  });
}

void PushMessaging::Poll() {
  polling_ = true;
  BackendCall call;
  call.path = "/v1/push/messages?after=" + std::to_string(lastId_);
  call.headers.emplace_back("X-Push-Token", token_);
  SendToBackend(std::move(call), [this](const BackendAnswer& answer) {
    polling_ = false;
    if (answer.error == "INVALID_PUSH_TOKEN") {
      // The backend forgot this device (its database was reset): register it anew.
      token_.clear();
      Register();
      return;
    }
    if (!answer.ok || !answer.body.contains("messages")) return;
    for (const auto& m : answer.body["messages"]) {
      PushMessage message;
      message.id = m.value("id", std::int64_t{0});
      message.From = m.value("from", "");
      message.Title = m.value("title", "");
      message.Body = m.value("body", "");
      if (m.contains("data") && m["data"].is_object()) {
        for (const auto& [k, v] : m["data"].items())
          if (v.is_string()) message.Data[k] = v.get<std::string>();
      }
      // Keeps the highest id seen, whatever the order in the list: after 7, 9, 8 the next poll
      // asks for messages after 9.
      if (message.id > lastId_) lastId_ = message.id;
      MessageReceived.Invoke(message);
    }
  });
}

}  // namespace services
