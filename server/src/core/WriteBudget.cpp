/*
 * Turns a rate limiter's answer into an HTTP one: Spend() asks the bucket keyed by uid, and a
 * refusal becomes a 429 whose text and Retry-After header carry the same number of seconds.
 */
#include "core/WriteBudget.h"

#include <algorithm>
#include <utility>

namespace tintrix::server {

// A configured burst of 0 or less is raised to 1.
WriteBudget::WriteBudget(const WriteBudgetConfig& config, Clock clock)
    : buckets_(std::max(1, config.burst), config.perSecond, std::move(clock)) {}

std::optional<Response> WriteBudget::Spend(const std::string& uid) {
  int retryAfter = 0;
  if (buckets_.Allow(uid, retryAfter)) return std::nullopt;
  Response refusal = Response::Error(429, "TOO_MANY_WRITES",
                                     "Too many writes from this player; try again in " +
                                         std::to_string(retryAfter) +
                                         (retryAfter == 1 ? " second." : " seconds."));
  refusal.headers.emplace_back("Retry-After", std::to_string(retryAfter));
  return refusal;
}

}  // namespace tintrix::server
