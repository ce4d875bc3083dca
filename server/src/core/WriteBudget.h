#pragma once

#include <optional>
#include <string>

#include "core/RateLimiter.h"
#include "http/Response.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

// Each player's share of the single writer: a token bucket per account of `burst` writes,
// refilled at `perSecond`, so one player flooding writes is answered 429 before the writer
// sees them and cannot slow the others down. Kept in memory, per server process.
class WriteBudget {
 public:
  using Clock = RateLimiter::Clock;

  explicit WriteBudget(const WriteBudgetConfig& config,
                       Clock clock = std::chrono::steady_clock::now);

  // Takes one write from the player's budget. Nullopt when there was one; otherwise the
  // answer to give instead: 429 TOO_MANY_WRITES with Retry-After.
  std::optional<Response> Spend(const std::string& uid);

 private:
  RateLimiter buckets_;
};

}  // namespace tintrix::server
