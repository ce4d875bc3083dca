/*
 * Keeps two sets of parameters so that a fetch never changes values in use: FetchAsync fills
 * `fetched_`, ActivateAsync copies it to `active_`, and GetValue reads only `active_`. `pending_`
 * marks a successful fetch that has not been activated yet.
 */
#include "services/remote_config_client.h"

#include "engine/engine.h"
#include "services/backend_request.h"

namespace services {

std::string ToString(FetchStatus status) {
  switch (status) {
    case FetchStatus::Success:
      return "Success";
    case FetchStatus::Failure:
      return "Failure";
    case FetchStatus::Pending:
      return "Pending";
  }
  return "Unknown";
}

RemoteConfigClient& RemoteConfigClient::DefaultInstance() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* client = e.GetService<RemoteConfigClient>()) return *client;
  return e.AddService<RemoteConfigClient>();
}

ServiceTask<> RemoteConfigClient::FetchAsync(double) {
  ServiceTask<> task;
  info_.LastFetchStatus = FetchStatus::Pending;
  BackendCall call;
  call.path = "/v1/config";
  SendToBackend(std::move(call), [this, task](const BackendAnswer& answer) {
    const bool ok =
        answer.ok && answer.body.contains("parameters") && answer.body["parameters"].is_object();
    // A failed fetch leaves `fetched_` and `pending_` alone, so an earlier successful one can
    // still be activated.
    if (!ok) {
      info_.LastFetchStatus = FetchStatus::Failure;
      task.SetFaulted(answer.ok ? "the backend's answer holds no parameters" : answer.ErrorText());
      return;
    }
    // The new set replaces the old one whole: a parameter the backend no longer sends disappears,
    // and values that are not strings are skipped.
    fetched_.clear();
    for (const auto& [name, value] : answer.body["parameters"].items())
      if (value.is_string()) fetched_[name] = value.get<std::string>();
    pending_ = true;
    info_.LastFetchStatus = FetchStatus::Success;
    task.SetResult({});
  });
  return task;
}

ServiceTask<bool> RemoteConfigClient::ActivateAsync() {
  ServiceTask<bool> task;
  // Compared before the copy, since afterwards both sets are equal. Fetching the same values again
  // gives false, as does a second activation without a new fetch.
  const bool changed = pending_ && fetched_ != active_;
  if (pending_) active_ = fetched_;
  pending_ = false;
  task.SetResult(changed);
  return task;
}

ConfigValue RemoteConfigClient::GetValue(const std::string& name) const {
  auto it = active_.find(name);
  return {it == active_.end() ? std::string() : it->second};
}

}  // namespace services
