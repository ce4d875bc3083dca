/*
 * Declares the step from a timed client run to the summary figures of one scenario.
 */
#pragma once

#include <cstdint>
#include <string>

#include "EventLoopClient.h"

namespace tintrix::server::bench {

struct LoadResult {
  std::string name;
  std::int64_t requests = 0;
  std::int64_t failures = 0;
  double seconds = 0;
  double p50Millis = 0;
  double p99Millis = 0;
  // 1000 requests in 5 seconds give 200; a run without duration gives 0.
  double PerSecond() const { return seconds > 0 ? static_cast<double>(requests) / seconds : 0; }
};

// Drives one scenario for `seconds` and measures it.
LoadResult RunLoad(const std::string& name, EventLoopClient& client, double seconds,
                   const EventLoopClient::MakeRequest& makeRequest);

}  // namespace tintrix::server::bench
