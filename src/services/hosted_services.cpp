/*
 * Answers the dependency check with Available through the main thread's queue, tolerating an empty
 * callback; the analytics switch does nothing but write a log line.
 */
#include "services/hosted_services.h"

#include "engine/engine.h"

namespace services {

void HostedServices::CheckAndFixDependencies(std::function<void(DependencyStatus)> onChecked) {
  engine::Engine::Current()->mainThread().Post([cb = std::move(onChecked)] {
    if (cb) cb(DependencyStatus::Available);
  });
}

void HostedServices::SetAnalyticsCollectionEnabled(bool enabled) {
  engine::Debug::Log(enabled ? "Usage statistics collection is on (kept on this device)"
                             : "Usage statistics collection is off");
}

}  // namespace services
