/*
 * Limits attempts per key with token buckets that are refilled lazily, from the time elapsed when
 * Allow is called, so no timer is needed.
 */
#include "core/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace tintrix::server {

RateLimiter::RateLimiter(double capacity, double perSecond, Clock clock)
    : capacity_(capacity), perSecond_(perSecond), clock_(std::move(clock)) {}

// For example, 30 per minute gives a capacity of 30 and 0.5 tokens per second.
RateLimiter::RateLimiter(int perMinute, Clock clock)
    : RateLimiter(perMinute, perMinute / 60.0, std::move(clock)) {}

bool RateLimiter::Allow(const std::string& key, int& retryAfterSeconds) {
  retryAfterSeconds = 0;
  if (perSecond_ <= 0) return true;
  const auto now = clock_();
  std::lock_guard lock(mutex_);
  if (buckets_.size() > 100000) {
    // Forget the buckets that have refilled; they hold no information.
    std::erase_if(buckets_, [&](const auto& entry) {
      const double elapsed = std::chrono::duration<double>(now - entry.second.updated).count();
      return entry.second.tokens + elapsed * perSecond_ >= capacity_;
    });
  }
  // A new key starts with a full bucket, which is why dropping refilled ones above changes no
  // outcome.
  Bucket& bucket = buckets_.try_emplace(key, Bucket{capacity_, now}).first->second;
  const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
  bucket.tokens = std::min(capacity_, bucket.tokens + elapsed * perSecond_);
  bucket.updated = now;
  if (bucket.tokens >= 1.0) {
    bucket.tokens -= 1.0;
    return true;
  }
  // Rounded up: with 0.25 tokens at 0.5 per second the wait is 1.5 seconds, reported as 2.
  retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / perSecond_)));
  return false;
}

}  // namespace tintrix::server
