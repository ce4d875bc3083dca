/*
 * Drives a per-key attempt limiter through a clock that moves only when a test moves it, so waits
 * of many seconds are checked without sleeping.
 */
#include <gtest/gtest.h>

#include "core/RateLimiter.h"

namespace tintrix::server {
namespace {

class RateLimiterTest : public ::testing::Test {
 protected:
  std::chrono::steady_clock::time_point now_{};
  // Reads now_ on every call, so advancing now_ also moves time for a limiter built earlier.
  RateLimiter::Clock clock_ = [this] { return now_; };
};

TEST_F(RateLimiterTest, AllowsABurstThenRefillsSteadily) {
  RateLimiter limiter(3, clock_);
  int retry = 0;
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(limiter.Allow("a", retry));
  EXPECT_FALSE(limiter.Allow("a", retry));
  EXPECT_EQ(retry, 20);  // one attempt per 20 seconds at 3 a minute
  // 19 s is one short of the 20 s refill; the refusal here must not restart that wait, since one
  // more second has to be enough.
  now_ += std::chrono::seconds(19);
  EXPECT_FALSE(limiter.Allow("a", retry));
  now_ += std::chrono::seconds(1);
  EXPECT_TRUE(limiter.Allow("a", retry));
}

TEST_F(RateLimiterTest, KeysAreCountedApart) {
  RateLimiter limiter(1, clock_);
  int retry = 0;
  EXPECT_TRUE(limiter.Allow("a", retry));
  EXPECT_TRUE(limiter.Allow("b", retry));
  EXPECT_FALSE(limiter.Allow("a", retry));
}

TEST_F(RateLimiterTest, ZeroMeansUnlimited) {
  RateLimiter limiter(0, clock_);
  int retry = 0;
  for (int i = 0; i < 1000; ++i)
    ASSERT_TRUE(limiter.Allow("a", retry));
}

}  // namespace
}  // namespace tintrix::server
