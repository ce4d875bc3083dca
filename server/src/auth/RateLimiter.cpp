/*
 * Limits calls with one token bucket per key: a bucket holds up to perMinute_ tokens, refills
 * steadily and pays one token for each allowed call. A limit of zero or less turns the check off.
 */
#include "auth/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace tintrix::server {

RateLimiter::RateLimiter(int perMinute, Clock clock)
    : perMinute_(perMinute), clock_(std::move(clock)) {}

bool RateLimiter::Allow(const std::string& key, int& retryAfterSeconds) {
  retryAfterSeconds = 0;
  if (perMinute_ <= 0) return true;
  const auto now = clock_();
  const double capacity = perMinute_;
  const double perSecond = perMinute_ / 60.0;
  std::lock_guard lock(mutex_);
  if (buckets_.size() > 100000) {
    // Forget the buckets that have refilled; they hold no information.
    std::erase_if(buckets_, [&](const auto& entry) {
      const double elapsed = std::chrono::duration<double>(now - entry.second.updated).count();
      return entry.second.tokens + elapsed * perSecond >= capacity;
    });
  }
  // A new key starts with a full bucket, so perMinute_ calls may come at once; an existing bucket
  // is left as it is.
  auto [it, created] = buckets_.try_emplace(key, Bucket{capacity, now});
  Bucket& bucket = it->second;
  const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
  bucket.tokens = std::min(capacity, bucket.tokens + elapsed * perSecond);
  bucket.updated = now;
  if (bucket.tokens >= 1.0) {
    bucket.tokens -= 1.0;
    return true;
  }
  // The wait until one whole token is there, rounded up: at 30 per minute (0.5 a second) with 0.25
  // tokens left, 1.5 seconds become 2.
  retryAfterSeconds = static_cast<int>(std::ceil((1.0 - bucket.tokens) / perSecond));
  return false;
}

}  // namespace tintrix::server
