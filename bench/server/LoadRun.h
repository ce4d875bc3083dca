#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tintrix::server::bench {

struct LoadResult {
  std::string name;
  std::int64_t requests = 0;
  std::int64_t failures = 0;
  double seconds = 0;
  double p50Millis = 0;
  double p99Millis = 0;
  double PerSecond() const { return seconds > 0 ? static_cast<double>(requests) / seconds : 0; }
};

// One request of a scenario, sent on connection `connection` (a keep-alive client of its own);
// returns the HTTP status.
class Requester {
 public:
  virtual ~Requester() = default;
  virtual int Send(int connection, std::uint64_t sequence) = 0;
};

// Runs `connections` threads, each looping over requests for `seconds`, and measures them.
LoadResult RunLoad(const std::string& name, int connections, double seconds, Requester& requester);

}  // namespace tintrix::server::bench
