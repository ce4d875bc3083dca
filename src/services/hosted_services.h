#pragma once

#include <functional>

namespace services {

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled,
  UnavailableMissing,
  UnavailableOther
};

// The hosted-services client's start-up: on the desktop its on-device dependencies are always
// usable; the answer still arrives asynchronously, on the main thread, as on a phone.
class HostedServices {
 public:
  static void CheckAndFixDependencies(std::function<void(DependencyStatus)> onChecked);
  static void SetAnalyticsCollectionEnabled(bool enabled);
};

}  // namespace services
