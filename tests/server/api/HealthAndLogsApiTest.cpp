/*
 * Checks what holds for the server as a whole: the health answer, JSON errors for unknown paths
 * and methods, a clean refusal of an occupied port, and silence about secrets. The log test sends
 * real credentials through the endpoints, gathers each one as it appears, and searches the
 * complete log for them at the end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "crypto/Base64Url.h"
#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

using Json = nlohmann::ordered_json;

class HealthAndLogsApi : public ApiTest {};

TEST_P(HealthAndLogsApi, HealthAnswers200) {
  const HttpResult health = Http().Get("/healthz");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.Json()["status"], "ok");
}

TEST_P(HealthAndLogsApi, UnknownEndpointsAndMethodsGetJsonErrors) {
  const HttpResult unknown = Http().Get("/v1/nothing");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.Error(), "NOT_FOUND");
  // The path exists but not with this method, so the answer is 405 and the Allow header names the
  // method that works.
  const HttpResult method = Http().Delete("/healthz");
  EXPECT_EQ(method.status, 405);
  EXPECT_EQ(method.Error(), "METHOD_NOT_ALLOWED");
  EXPECT_EQ(method.Header("Allow"), "GET");
}

TEST_P(HealthAndLogsApi, ASecondServerCannotTakeAPortInUse) {
  // The second server gets a database of its own, so the port is the one thing the two compete
  // for.
  const TestDatabase other(GetParam());
  Options options;
  options.port = static_cast<std::uint16_t>(ServerUnderTest().Port());
  options.config = TestConfig(other);
  options.log = [](LogLevel, std::string_view) {};
  Server second(std::move(options));
  const StartResult started = second.Start();
  EXPECT_FALSE(started);
  EXPECT_NE(started.error.find("cannot listen"), std::string::npos) << started.error;
  // The failed start must not have disturbed the server that holds the port.
  EXPECT_EQ(Http().Get("/healthz").status, 200);
}

// Every kind of secret passes through the server here; none may reach the log.
TEST_P(HealthAndLogsApi, NoPasswordTokenOrSecretReachesTheLog) {
  std::vector<std::string> secrets = {"hunter2-password", AdminCredential(),
                                      Base64UrlEncode(TokenKey())};
  // Insists on success, notes the named members as secrets and returns the whole answer, so that
  // later requests can use its tokens.
  const auto keep = [&](const HttpResult& result, std::initializer_list<const char*> members) {
    EXPECT_LT(result.status, 300) << result.body;
    for (const char* member : members) {
      const std::string value = result.Json()[member];
      secrets.push_back(value);
      // Also the halves of a refresh token, in case one is logged alone.
      if (const auto dot = value.find('.'); dot != std::string::npos) {
        // Takes what follows the last dot. For an id token of the form "a.b.c" that is "c", its
        // signature.
        secrets.push_back(value.substr(value.rfind('.') + 1));
      }
    }
    return result.Json();
  };
  const Json registered =
      keep(Http().Post("/v1/auth/register",
                       R"({"email":"ann@example.com","password":"hunter2-password"})"),
           {"idToken", "refreshToken"});
  keep(Http().Post("/v1/auth/signin",
                   R"({"email":"ann@example.com","password":"hunter2-password"})"),
       {"idToken", "refreshToken"});
  // Fails on purpose and so bypasses keep, which demands a status below 300; the password is added
  // by hand.
  Http().Post("/v1/auth/signin", R"({"email":"ann@example.com","password":"wrong-password-9"})");
  secrets.push_back("wrong-password-9");
  keep(Http().Post("/v1/auth/refresh", Json{{"refreshToken", registered["refreshToken"]}}.dump()),
       {"idToken", "refreshToken"});
  const Json dev = keep(Http().Post("/v1/dev/id-token", R"({"subject":"s-1"})"), {"idToken"});
  keep(Http().Post("/v1/auth/provider",
                   Json{{"provider", "google"}, {"idToken", dev["idToken"]}}.dump()),
       {"idToken", "refreshToken"});
  const Json device = keep(
      Http().Post("/v1/push/devices", "", registered["idToken"].get<std::string>()), {"token"});
  Http().Post("/v1/push/send", Json{{"to", {{"token", device["token"]}}}, {"body", "b"}}.dump(),
              AdminCredential());
  Http().Put("/v1/config/Motd", R"({"value":"x"})", AdminCredential());
  Http().Get("/v1/accounts/me", "forged.token.value");
  secrets.push_back("forged.token.value");
  RestartServer();  // start-up and shut-down lines too

  const std::string log = Logs().All();
  // Shows that requests are logged at all. With an empty log the search below would find nothing
  // and prove nothing.
  EXPECT_NE(log.find("POST /v1/auth/signin 401"), std::string::npos) << log;
  for (const auto& secret : secrets) {
    // An empty string is found in any text and would be reported as a leak.
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(log.find(secret), std::string::npos) << "leaked: " << secret;
  }
}

// The game owns standard output (its automation protocol); the library must not write there.
TEST_P(HealthAndLogsApi, TheLibraryWritesNothingToStandardOutput) {
  ::testing::internal::CaptureStdout();
  {
    // The inner block destroys client, server and database before the output is read, so start-up
    // and shut-down are captured as well.
    const TestDatabase database(GetParam());
    TestServer quiet(database, TestConfig(database));
    HttpClient client = quiet.Client();
    client.Post("/v1/auth/anonymous", "");
    client.Get("/v1/nothing");
    client.Post("/v1/auth/signin", "{");
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TINTRIX_INSTANTIATE_FOR_STORES(HealthAndLogsApi);

}  // namespace
}  // namespace tintrix::server::testing
