#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

using Json = nlohmann::ordered_json;

class PushApi : public ApiTest {
 protected:
  std::string RegisterDevice(const std::string& token = "") {
    const HttpResult result = Http().Post("/v1/push/devices", "", token);
    EXPECT_EQ(result.status, 201) << result.body;
    return result.Json()["token"];
  }
  Json Fetch(const std::string& device, std::int64_t after = 0) {
    const HttpResult result = Http().Send("GET", "/v1/push/messages?after=" + std::to_string(after),
                                          "", {{"X-Push-Token", device}});
    EXPECT_EQ(result.status, 200) << result.body;
    return result.Json()["messages"];
  }
  HttpResult Send(const Json& body) {
    return Http().Post("/v1/push/send", body.dump(), AdminCredential());
  }
};

TEST_P(PushApi, AnOperatorMessageReachesTheAddressedDevices) {
  const Player player = SignInAnonymously();
  const std::string mine = RegisterDevice(player.token);
  const std::string other = RegisterDevice();
  ASSERT_EQ(Send({{"to", {{"token", mine}}},
                  {"from", "ops"},
                  {"title", "Hi"},
                  {"body", "One"},
                  {"data", {{"k", "v"}}}})
                .Json()["queued"],
            1);
  ASSERT_EQ(
      Send({{"to", {{"uid", player.uid}}}, {"title", "Hi"}, {"body", "Two"}}).Json()["queued"], 1);
  ASSERT_EQ(Send({{"to", {{"all", true}}}, {"body", "Three"}}).Json()["queued"], 2);

  const Json messages = Fetch(mine);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0]["from"], "ops");
  EXPECT_EQ(messages[0]["title"], "Hi");
  EXPECT_EQ(messages[0]["data"], Json::parse(R"({"k":"v"})"));
  EXPECT_EQ(messages[1]["from"], "operator");
  EXPECT_EQ(messages[2]["body"], "Three");
  EXPECT_EQ(Fetch(other).size(), 1u);

  // Fetching after a message acknowledges it and everything before.
  const std::int64_t second = messages[1]["id"];
  const Json rest = Fetch(mine, second);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0]["body"], "Three");
  EXPECT_EQ(Fetch(mine).size(), 1u);
}

TEST_P(PushApi, DevicesNeedTheirTokenAndSendingNeedsTheAdminCredential) {
  const std::string device = RegisterDevice();
  EXPECT_EQ(Http().Get("/v1/push/messages").Error(), "MISSING_PUSH_TOKEN");
  EXPECT_EQ(Http().Send("GET", "/v1/push/messages", "", {{"X-Push-Token", "forged"}}).Error(),
            "INVALID_PUSH_TOKEN");
  EXPECT_EQ(Http().Post("/v1/push/send", R"({"to":{"all":true},"body":"x"})").status, 401);
  const Player player = SignInAnonymously();
  EXPECT_EQ(Http().Post("/v1/push/send", R"({"to":{"all":true},"body":"x"})", player.token).status,
            403);
  EXPECT_EQ(Send({{"to", {{"nobody", 1}}}, {"body", "x"}}).status, 400);
  EXPECT_EQ(Send({{"to", {{"all", true}}}, {"data", {{"k", 1}}}}).status, 400);
  EXPECT_TRUE(Fetch(device).empty());

  EXPECT_EQ(Http().Send("DELETE", "/v1/push/devices", "", {{"X-Push-Token", device}}).status, 204);
  EXPECT_EQ(Http().Send("GET", "/v1/push/messages", "", {{"X-Push-Token", device}}).status, 401);
}

TINTRIX_INSTANTIATE_FOR_STORES(PushApi);

}  // namespace
}  // namespace tintrix::server::testing
