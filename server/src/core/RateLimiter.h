#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tintrix::server {

// Token buckets per key: up to `capacity` attempts at once, refilled at `perSecond` (which may
// be below one). Kept in memory, per server process.
class RateLimiter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  RateLimiter(double capacity, double perSecond, Clock clock = std::chrono::steady_clock::now);
  // Up to `perMinute` at once, refilled at perMinute per minute; 0 or less allows everything.
  explicit RateLimiter(int perMinute, Clock clock = std::chrono::steady_clock::now);

  // Takes one attempt; false (with the seconds until the next is allowed) when none is left.
  bool Allow(const std::string& key, int& retryAfterSeconds);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point updated;
  };

  double capacity_;
  double perSecond_;
  Clock clock_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace tintrix::server
