/*
 * Checks push messaging from registration to acknowledgement. A signed-in player registers a
 * device and gets a push token, an operator sends with the admin credential to one token, one
 * player or everybody, and the device polls for its messages with its own token. Message ids
 * double as the acknowledgement cursor, which is why the order of fetches matters in these tests.
 * Some checks read the database directly, for facts the API does not show. A derived fixture
 * lowers the limits on devices and queued messages.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

using Json = nlohmann::ordered_json;

class PushApi : public ApiTest {
 protected:
  std::string RegisterDevice() { return RegisterDevice(SignInAnonymously().token); }
  // Uses EXPECT because ASSERT macros return without a value and only compile in void functions.
  std::string RegisterDevice(const std::string& token) {
    const HttpResult result = Http().Post("/v1/push/devices", "", token);
    EXPECT_EQ(result.status, 201) << result.body;
    return result.Json()["token"];
  }
  // The after argument is more than a filter: it acknowledges messages up to and including that
  // id. The default 0 acknowledges nothing, so such a fetch can be repeated.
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
  // The queued number counts the devices reached: one by token, one by uid and two by the
  // broadcast.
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
  // The second message named no sender, so the default "operator" is filled in.
  EXPECT_EQ(messages[1]["from"], "operator");
  EXPECT_EQ(messages[2]["body"], "Three");
  // The other device belongs to another player and sees only the broadcast.
  EXPECT_EQ(Fetch(other).size(), 1u);

  // Fetching after a message acknowledges it and everything before.
  const std::int64_t second = messages[1]["id"];
  const Json rest = Fetch(mine, second);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0]["body"], "Three");
  // Although after is 0 again, the two acknowledged messages do not return.
  EXPECT_EQ(Fetch(mine).size(), 1u);
}

TEST_P(PushApi, DevicesNeedTheirTokenAndSendingNeedsTheAdminCredential) {
  const std::string device = RegisterDevice();
  EXPECT_EQ(Http().Get("/v1/push/messages").Error(), "MISSING_PUSH_TOKEN");
  EXPECT_EQ(Http().Send("GET", "/v1/push/messages", "", {{"X-Push-Token", "forged"}}).Error(),
            "INVALID_PUSH_TOKEN");
  // No credential gives 401, whereas a valid player token is recognised but not allowed to send,
  // hence 403.
  EXPECT_EQ(Http().Post("/v1/push/send", R"({"to":{"all":true},"body":"x"})").status, 401);
  const Player player = SignInAnonymously();
  EXPECT_EQ(Http().Post("/v1/push/send", R"({"to":{"all":true},"body":"x"})", player.token).status,
            403);
  EXPECT_EQ(Send({{"to", {{"nobody", 1}}}, {"body", "x"}}).status, 400);
  EXPECT_EQ(Send({{"to", {{"all", true}}}, {"data", {{"k", 1}}}}).status, 400);
  // The device was registered before all the refused sends, so a message queued by one of them
  // would appear here.
  EXPECT_TRUE(Fetch(device).empty());

  // Unregistering ends the push token at once; the next fetch with it is refused.
  EXPECT_EQ(Http().Send("DELETE", "/v1/push/devices", "", {{"X-Push-Token", device}}).status, 204);
  EXPECT_EQ(Http().Send("GET", "/v1/push/messages", "", {{"X-Push-Token", device}}).status, 401);
}

TEST_P(PushApi, OnlyASignedInPlayerRegistersADevice) {
  EXPECT_EQ(Http().Post("/v1/push/devices", "").Error(), "MISSING_TOKEN");
  EXPECT_EQ(Http().Post("/v1/push/devices", "", "forged").Error(), "INVALID_TOKEN");
  // The token was properly issued, but its account is deleted before use, so the error is
  // USER_NOT_FOUND and not INVALID_TOKEN.
  const Player gone = SignInAnonymously();
  ASSERT_EQ(Http().Delete("/v1/accounts/me", gone.token).status, 204);
  const HttpResult refused = Http().Post("/v1/push/devices", "", gone.token);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(refused.Error(), "USER_NOT_FOUND");
  const auto db = ConnectDirectly(Database());
  // The refused registration must not leave a device row without an owner. Rows whose token_hash
  // is '*' are excluded from the count.
  EXPECT_EQ(db->Query("SELECT COUNT(*) FROM push_devices WHERE uid IS NULL AND token_hash <> '*'")
                .at(0)
                .Int(0),
            0);
}

// A broadcast reaches every device registered before it, is acknowledged like any message
// and is stored once, whatever the number of devices.
TEST_P(PushApi, ABroadcastIsStoredOnceAndReadByEachEarlierDevice) {
  std::vector<std::string> devices;
  for (int i = 0; i < 5; ++i)
    devices.push_back(RegisterDevice());
  // Five devices are reported as reached, yet the table below holds a single row.
  ASSERT_EQ(Send({{"to", {{"all", true}}}, {"body", "All"}}).Json()["queued"], 5);
  const std::string later = RegisterDevice();
  EXPECT_TRUE(Fetch(later).empty());
  const auto db = ConnectDirectly(Database());
  EXPECT_EQ(db->Query("SELECT COUNT(*) FROM push_messages").at(0).Int(0), 1);

  const Json first = Fetch(devices[0]);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["body"], "All");
  // Acknowledged by one device, it stays for the others.
  EXPECT_TRUE(Fetch(devices[0], first[0]["id"]).empty());
  // Empty even without a cursor, so the acknowledgement was recorded for this device and did not
  // merely filter one response.
  EXPECT_TRUE(Fetch(devices[0]).empty());
  EXPECT_EQ(Fetch(devices[4]).size(), 1u);
}

class CappedPushApi : public PushApi {
 protected:
  void Configure(Config& config) override {
    config.push.maxDevicesPerPlayer = 2;
    config.push.maxQueuedPerDevice = 3;
  }
};

TEST_P(CappedPushApi, APlayerKeepsTheNewestDevicesAndEachDeviceTheNewestMessages) {
  const Player player = SignInAnonymously();
  const std::string oldest = RegisterDevice(player.token);
  const std::string middle = RegisterDevice(player.token);
  const std::string newest = RegisterDevice(player.token);
  // With a limit of two, the third registration pushes out the first device, whose token stops
  // working. The message to the player then counts two devices.
  EXPECT_EQ(Http().Send("GET", "/v1/push/messages", "", {{"X-Push-Token", oldest}}).Error(),
            "INVALID_PUSH_TOKEN");
  ASSERT_EQ(Send({{"to", {{"uid", player.uid}}}, {"body", "u"}}).Json()["queued"], 2);

  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(Send({{"to", {{"all", true}}}, {"body", "b" + std::to_string(i)}}).status, 200);
  ASSERT_EQ(Send({{"to", {{"token", newest}}}, {"body", "t"}}).status, 200);
  // Of u, b0, b1, b2, t the device keeps the newest three.
  const Json kept = Fetch(newest);
  // Five messages were sent to this device and the limit is three, so u and b0 are dropped. The
  // cap counts broadcasts and direct messages together.
  ASSERT_EQ(kept.size(), 3u) << kept.dump();
  EXPECT_EQ(kept[0]["body"], "b1");
  EXPECT_EQ(kept[2]["body"], "t");
  // The middle device was sent u, b0, b1 and b2 but not t, so four messages are cut to three.
  EXPECT_EQ(Fetch(middle).size(), 3u);
}

// The capped fixture is instantiated separately, so its lower limits do not affect the PushApi
// tests.
TINTRIX_INSTANTIATE_FOR_STORES(PushApi);
TINTRIX_INSTANTIATE_FOR_STORES(CappedPushApi);

}  // namespace
}  // namespace tintrix::server::testing
