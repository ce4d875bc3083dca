/*
 * Holds the backend's address and the player's credentials as one service per engine, made on
 * first use. Each setter stores its values before raising changed, so listeners, including those
 * holding back calls, see the complete new state.
 */
#include "services/backend_session.h"

#include <utility>

#include "engine/engine.h"

namespace services {

BackendSession& BackendSession::Get() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* session = e.GetService<BackendSession>()) return *session;
  return e.AddService<BackendSession>();
}

void BackendSession::SetOnline(std::string baseUrl) {
  // Request paths start with a slash, so "host//" is cut to "host" to avoid doubling it.
  while (!baseUrl.empty() && baseUrl.back() == '/')
    baseUrl.pop_back();
  availability_ = Availability::Online;
  baseUrl_ = std::move(baseUrl);
  changed.Invoke();
}

void BackendSession::SetOffline() {
  availability_ = Availability::Offline;
  baseUrl_.clear();
  changed.Invoke();
}

void BackendSession::SetCredentials(std::string uid, std::string accessToken) {
  uid_ = std::move(uid);
  accessToken_ = std::move(accessToken);
  changed.Invoke();
}

void BackendSession::ClearCredentials() {
  uid_.clear();
  accessToken_.clear();
  changed.Invoke();
}

}  // namespace services
