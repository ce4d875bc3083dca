#include "services/push_messaging.h"

#include <memory>

#include "engine/engine.h"
#include "services/backend_request.h"
#include "services/backend_session.h"

namespace services {

PushMessaging::PushMessaging() {
  engine::Engine::Current()->AddLateStage([this](float) {
    if (token_.empty() || polling_) return;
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
  if (!token_.empty()) {
    task.SetResult(token_);
    return task;
  }
  waiting_.push_back(task);
  if (registering_) return task;
  registering_ = true;
  BackendSession& session = BackendSession::Get();
  const bool ready =
      session.signedIn() || session.availability() == BackendSession::Availability::Offline;
  if (ready) {
    Register();
    return task;
  }
  // The device is linked to the player who signs in: wait for the sign-in (or for the backend
  // to turn out offline).
  auto listener = std::make_shared<engine::ListenerId>();
  *listener = session.changed.Add([this, listener] {
    BackendSession& s = BackendSession::Get();
    if (!s.signedIn() && s.availability() != BackendSession::Availability::Offline) return;
    s.changed.Remove(*listener);
    Register();
  });
  return task;
}

void PushMessaging::Register() {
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
      if (message.id > lastId_) lastId_ = message.id;
      MessageReceived.Invoke(message);
    }
  });
}

}  // namespace services
