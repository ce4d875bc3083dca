#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

const std::string kSurvival = "5aaeb89f0ba2344f178d0a36a52c705cf6913df5f71a8f90ed6a577a6b03a902";

class WriteBudgetApi : public ApiTest {
 protected:
  void Configure(Config& config) override {
    // A rate slow enough that the test never sees a refill: one write per 100 seconds.
    config.playerWrites.perSecond = 0.01;
    config.playerWrites.burst = 3;
  }
};

// One player's flood is answered 429 before it reaches the writer; the refused write changes
// nothing, and every other player keeps their own budget.
TEST_P(WriteBudgetApi, APlayerBeyondTheBudgetIsRefusedAndOthersAreNot) {
  const Player flooder = SignInAnonymously();
  const Player other = SignInAnonymously();
  const std::string node = "/v1/db/Users/" + flooder.uid + "/Log";
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Http().Patch(node, "{\"w" + std::to_string(i) + "\":1}", flooder.token).status, 200);
  }
  struct Attempt {
    const char* method;
    std::string path;
    std::string body;
  };
  const std::vector<Attempt> refusedWrites = {
      {"PATCH", node, R"({"late":1})"},
      {"PUT", node + "/late", "1"},
      {"DELETE", node, ""},
      {"PUT", "/v1/leaderboards/" + kSurvival + "/entries/me", R"({"name":"F","score":1})"},
      {"POST", "/v1/push/devices", ""},
  };
  for (const auto& attempt : refusedWrites) {
    const HttpResult refused = Http().Send(attempt.method, attempt.path, attempt.body,
                                           {{"Authorization", "Bearer " + flooder.token}});
    EXPECT_EQ(refused.status, 429) << attempt.method << " " << attempt.path;
    EXPECT_EQ(refused.Error(), "TOO_MANY_WRITES") << attempt.method << " " << attempt.path;
    const int retryAfter = std::atoi(refused.Header("Retry-After").c_str());
    EXPECT_GT(retryAfter, 50) << attempt.method << " " << attempt.path;
  }
  EXPECT_EQ(Http().Get(node, flooder.token).body, R"({"w0":1,"w1":1,"w2":1})");
  // Reads are not writes.
  EXPECT_EQ(Http().Get(node + "/w0", flooder.token).status, 200);

  const std::string theirs = "/v1/db/Users/" + other.uid + "/Log";
  EXPECT_EQ(Http().Patch(theirs, R"({"mine":1})", other.token).status, 200);
}

TINTRIX_INSTANTIATE_FOR_STORES(WriteBudgetApi);

}  // namespace
}  // namespace tintrix::server::testing
