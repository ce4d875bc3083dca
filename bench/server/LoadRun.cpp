/*
 * Runs the client once and condenses its raw latencies into a request count, a duration and two
 * percentiles.
 */
#include "LoadRun.h"

#include <algorithm>

namespace tintrix::server::bench {

LoadResult RunLoad(const std::string& name, EventLoopClient& client, double seconds,
                   const EventLoopClient::MakeRequest& makeRequest) {
  EventLoopClient::Result run = client.Run(seconds, makeRequest);
  LoadResult result;
  result.name = name;
  result.requests = static_cast<std::int64_t>(run.latenciesMillis.size());
  result.failures = run.failures;
  result.seconds = run.seconds;
  auto& all = run.latenciesMillis;
  if (!all.empty()) {
    // nth_element partly reorders the samples but searches the full range each time, so the calls
    // may come in any order. For 200 samples, 0.50 picks index 99.
    auto at = [&](double q) {
      const auto index = static_cast<std::size_t>(q * static_cast<double>(all.size() - 1));
      std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(index), all.end());
      return all[index];
    };
    result.p50Millis = at(0.50);
    result.p99Millis = at(0.99);
  }
  return result;
}

}  // namespace tintrix::server::bench
