/*
 * Checks the per-player write limit against a clock the tests move by hand, so nothing sleeps.
 * Spend returns nothing when a write is allowed and a ready 429 response when it is refused.
 */
#include <gtest/gtest.h>

#include "core/WriteBudget.h"

namespace tintrix::server {
namespace {

class WriteBudgetTest : public ::testing::Test {
 protected:
  std::string RetryAfter(const Response& response) {
    for (const auto& [name, value] : response.headers) {
      if (name == "Retry-After") return value;
    }
    return "";
  }
  std::chrono::steady_clock::time_point now_{};
  // Reads now_ afresh on each call, so advancing now_ is seen by a budget that already exists.
  WriteBudget::Clock clock_ = [this] { return now_; };
};

TEST_F(WriteBudgetTest, AllowsABurstThenThePlayersRateWithRetryAfter) {
  WriteBudget budget({.perSecond = 2, .burst = 4}, clock_);
  for (int i = 0; i < 4; ++i)
    EXPECT_FALSE(budget.Spend("ann")) << i;
  const auto refused = budget.Spend("ann");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  EXPECT_NE(refused->body.find("TOO_MANY_WRITES"), std::string::npos);
  EXPECT_EQ(RetryAfter(*refused), "1");
  EXPECT_FALSE(budget.Spend("bob"));  // another player's budget is untouched
  // Half a second at 2 writes per second earns exactly one write: the next call passes and the one
  // after is refused.
  now_ += std::chrono::milliseconds(500);
  EXPECT_FALSE(budget.Spend("ann"));
  EXPECT_TRUE(budget.Spend("ann"));
}

TEST_F(WriteBudgetTest, RetryAfterCoversASlowRate) {
  WriteBudget budget({.perSecond = 1, .burst = 1}, clock_);
  EXPECT_FALSE(budget.Spend("ann"));
  now_ += std::chrono::milliseconds(100);
  const auto refused = budget.Spend("ann");
  ASSERT_TRUE(refused);
  // About 0.9 seconds remain, rounded up because the header carries whole seconds.
  EXPECT_EQ(RetryAfter(*refused), "1");
  now_ += std::chrono::milliseconds(900);
  EXPECT_FALSE(budget.Spend("ann"));
}

TEST_F(WriteBudgetTest, ZeroMeansUnlimited) {
  WriteBudget budget({.perSecond = 0, .burst = 1}, clock_);
  for (int i = 0; i < 1000; ++i)
    ASSERT_FALSE(budget.Spend("ann"));
}

}  // namespace
}  // namespace tintrix::server
