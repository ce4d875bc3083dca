#pragma once

#include "engine/task.h"

namespace tintrix {

// Can the device reach the backend right now? Asks the platform's network reachability first,
// then confirms with a real GET of the probe page (the backend's health page unless the
// `probe_url` setting names another) with a short time-out.
class InternetChecker {
 public:
  // Seconds; the default of the `probe_timeout_seconds` setting, which the probe uses.
  static constexpr int timeOutPeriod = 5;

  static engine::Task<bool> IsInternetAvailable();
};

}  // namespace tintrix
