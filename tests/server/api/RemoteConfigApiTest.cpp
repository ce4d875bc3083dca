/*
 * Exercises the remote configuration endpoints over HTTP against a running test server. Reads go
 * out without a credential, while changes carry the admin one. The tests follow a parameter from
 * its built-in default through an operator's override, a restart and removal, then check that
 * refused changes leave the default in place. The instantiation at the end supplies the parameter
 * that the TEST_P bodies run with.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

using Json = nlohmann::ordered_json;

class RemoteConfigApi : public ApiTest {};

TEST_P(RemoteConfigApi, PublishesGameDataByDefault) {
  const HttpResult all = Http().Get("/v1/config");
  ASSERT_EQ(all.status, 200);
  // The parameter's value is a string that itself holds JSON, so it takes a second parse to reach
  // Version.
  const auto gameData = Json::parse(all.Json()["parameters"]["Game_Data"].get<std::string>());
  EXPECT_EQ(gameData["Version"], "1.0.0");
  const HttpResult one = Http().Get("/v1/config/Game_Data");
  ASSERT_EQ(one.status, 200);
  EXPECT_EQ(one.Json()["name"], "Game_Data");
  EXPECT_EQ(one.Json()["value"], all.Json()["parameters"]["Game_Data"]);
  EXPECT_EQ(Http().Get("/v1/config/Nothing").Error(), "PARAMETER_NOT_FOUND");
}

TEST_P(RemoteConfigApi, AnOperatorChangesParametersWithTheAdminCredential) {
  const std::string admin = AdminCredential();
  const std::string document = R"({"Version":"1.1.0","TintrixEffectUrl":"s","MoreGamesUrl":"m"})";
  const HttpResult set =
      Http().Put("/v1/config/Game_Data", Json{{"value", document}}.dump(), admin);
  ASSERT_EQ(set.status, 200) << set.body;
  EXPECT_EQ(Http().Get("/v1/config/Game_Data").Json()["value"], document);
  ASSERT_EQ(Http().Put("/v1/config/Motd", R"({"value":"hi"})", admin).status, 200);
  EXPECT_EQ(Http().Get("/v1/config").Json()["parameters"]["Motd"], "hi");
  // A value kept only in the server's memory would be lost here; the same text afterwards shows
  // that it was stored.
  RestartServer();
  EXPECT_EQ(Http().Get("/v1/config/Game_Data").Json()["value"], document);
  // Removing the operator's value brings the default back.
  EXPECT_EQ(Http().Delete("/v1/config/Game_Data", admin).status, 204);
  EXPECT_EQ(
      Json::parse(Http().Get("/v1/config/Game_Data").Json()["value"].get<std::string>())["Version"],
      "1.0.0");
}

TEST_P(RemoteConfigApi, ChangesWithoutTheRightCredentialAreRefused) {
  const Player player = SignInAnonymously();
  const std::string body = R"({"value":"x"})";
  EXPECT_EQ(Http().Put("/v1/config/Game_Data", body).status, 401);
  EXPECT_EQ(Http().Put("/v1/config/Game_Data", body, "wrong-credential-0123456789").status, 403);
  // No credential gives 401, while a valid player token gives 403: being signed in does not make a
  // player an operator.
  EXPECT_EQ(Http().Put("/v1/config/Game_Data", body, player.token).status, 403);
  EXPECT_EQ(Http().Delete("/v1/config/Game_Data", player.token).status, 403);
  const std::string admin = AdminCredential();
  // From here the credential is right, so the refusals come from validation: %20 decodes to a
  // space in the name, and 5 is a number where a string is expected.
  EXPECT_EQ(Http().Put("/v1/config/bad%20name", body, admin).Error(), "INVALID_PARAMETER_NAME");
  EXPECT_EQ(Http().Put("/v1/config/Game_Data", R"({"value":5})", admin).status, 400);
  EXPECT_EQ(
      Json::parse(Http().Get("/v1/config/Game_Data").Json()["value"].get<std::string>())["Version"],
      "1.0.0");
}

TINTRIX_INSTANTIATE_FOR_STORES(RemoteConfigApi);

}  // namespace
}  // namespace tintrix::server::testing
