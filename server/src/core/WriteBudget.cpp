#include "core/WriteBudget.h"

#include <algorithm>
#include <cmath>

namespace tintrix::server {

WriteBudget::WriteBudget(const WriteBudgetConfig& config, Clock clock)
    : config_(config), clock_(std::move(clock)) {}

std::optional<Response> WriteBudget::Spend(const std::string& uid) {
  if (config_.perSecond <= 0) return std::nullopt;
  const auto now = clock_();
  const double capacity = std::max(1, config_.burst);
  const double perSecond = config_.perSecond;  // may be below one
  double missing = 0;
  {
    std::lock_guard lock(mutex_);
    if (buckets_.size() > 100000) {
      // Forget the buckets that have refilled; they hold no information.
      std::erase_if(buckets_, [&](const auto& entry) {
        const double elapsed = std::chrono::duration<double>(now - entry.second.updated).count();
        return entry.second.tokens + elapsed * perSecond >= capacity;
      });
    }
    Bucket& bucket = buckets_.try_emplace(uid, Bucket{capacity, now}).first->second;
    const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
    bucket.tokens = std::min(capacity, bucket.tokens + elapsed * perSecond);
    bucket.updated = now;
    if (bucket.tokens >= 1.0) {
      bucket.tokens -= 1.0;
      return std::nullopt;
    }
    missing = 1.0 - bucket.tokens;
  }
  const int retryAfter = std::max(1, static_cast<int>(std::ceil(missing / perSecond)));
  Response refusal = Response::Error(429, "TOO_MANY_WRITES",
                                     "Too many writes from this player; try again in " +
                                         std::to_string(retryAfter) +
                                         (retryAfter == 1 ? " second." : " seconds."));
  refusal.headers.emplace_back("Retry-After", std::to_string(retryAfter));
  return refusal;
}

}  // namespace tintrix::server
