/*
 * Answers online or offline in stages, cheapest first: platform reachability, then a settled
 * backend session, then one HTTP request. A failed stage ends the task with false, and true comes
 * only from an ok response. Waiting is done by suspending, so the caller has to co_await the
 * result.
 */
#include "data/internet_checker.h"

#include <memory>

#include "engine/engine.h"
#include "services/backend_session.h"
#include "services/game_settings.h"

namespace tintrix {

namespace {
// The probe page: the setting, else the backend's health page once the backend is known.
std::string ProbeUrl() {
  const std::string& configured = services::GameSettings::Current().probeUrl;
  if (!configured.empty()) return configured;
  const services::BackendSession& session = services::BackendSession::Get();
  return session.baseUrl().empty() ? std::string() : session.baseUrl() + "/healthz";
}
}  // namespace

engine::Task<bool> InternetChecker::IsInternetAvailable() {
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    engine::Debug::Log("No network connection.");
    co_return false;
  }
  // A configured probe page does not depend on the backend, so the wait is skipped. Otherwise,
  // asking while the session is still Starting could find an empty base URL and answer offline too
  // early.
  if (services::GameSettings::Current().probeUrl.empty()) {
    co_await engine::WaitUntil([] {
      return services::BackendSession::Get().availability() !=
             services::BackendSession::Availability::Starting;
    });
  }
  const std::string url = ProbeUrl();
  if (url.empty()) {
    engine::Debug::Log("Internet check failed: the backend is offline");
    co_return false;
  }
  engine::HttpRequest request;
  request.url = url;
  request.timeoutSeconds = services::GameSettings::Current().probeTimeoutSeconds;
  std::shared_ptr<engine::HttpOperation> op =
      engine::Engine::Current()->http().Send(std::move(request));
  while (!op->isDone())
    co_await engine::NextFrame();
  // Held as a local object, so it stays usable after op is reset.
  const engine::HttpResponse response = op->response();
  op.reset();  // the request is disposed of before the answer is given
  if (response.ok()) {
    engine::Debug::Log("Internet is available.");
    co_return true;
  }
  engine::Debug::Log("Internet check failed: " + response.error);
  co_return false;
}

}  // namespace tintrix
