/*
 * Checks sign-in with identity tokens from an outside provider. The server is configured to trust
 * the public half of a test RSA key under Google's name, and the tests sign tokens with the
 * private half, so no request to Google is needed for a token. Tokens are then posted to the
 * provider endpoint, where accounts, refusals and error codes are compared. A derived fixture
 * repeats the setup with the development token issuer turned off.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "support/RsaKey.h"
#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

using Json = nlohmann::ordered_json;

// Built on first use and shared by all tests in the process, so the key that signs always matches
// the one put into the configuration.
const RsaKey& GoogleKey() {
  static const RsaKey key;
  return key;
}

class ProviderApi : public ApiTest {
 protected:
  void Configure(Config& config) override {
    // Remembers the configured audience, so that tokens can be made to match it whatever its
    // value.
    audience_ = config.auth.google.audience;
    config.auth.google.keys = {{"google-1", GoogleKey().PublicPem()}};
  }

  // The kid must equal the name under which Configure registers the key, since the header uses it
  // to say which key signed. The token is valid for 600 seconds from now.
  std::string GoogleToken(const std::string& subject, const std::string& audience) const {
    const std::int64_t now = std::time(nullptr);
    return GoogleKey().Sign({{"alg", "RS256"}, {"kid", "google-1"}, {"typ", "JWT"}},
                            {{"iss", "https://accounts.google.com"},
                             {"aud", audience},
                             {"sub", subject},
                             {"iat", now},
                             {"exp", now + 600},
                             {"email", "ann@example.com"},
                             {"email_verified", true},
                             {"name", "Ann"}});
  }

  HttpResult SignIn(const std::string& provider, const std::string& idToken) {
    return Http().Post("/v1/auth/provider",
                       Json{{"provider", provider}, {"idToken", idToken}}.dump());
  }

  std::string audience_;
};

TEST_P(ProviderApi, AVerifiedGoogleTokenSignsInTheSameAccountEachTime) {
  const HttpResult first = SignIn("Google", GoogleToken("google-sub-1", audience_));
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.Json()["provider"], "google");
  EXPECT_EQ(first.Json()["isNew"], true);
  EXPECT_EQ(first.Json()["displayName"], "Ann");
  EXPECT_EQ(first.Json()["email"], "ann@example.com");
  // The lower-case provider name must lead to the same account as "Google" did.
  const HttpResult again = SignIn("google", GoogleToken("google-sub-1", audience_));
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(again.Json()["uid"], first.Json()["uid"]);
  EXPECT_EQ(again.Json()["isNew"], false);
  // This token differs only in its subject and carries the same email, so accounts are told apart
  // by subject and not by address.
  EXPECT_NE(SignIn("google", GoogleToken("google-sub-2", audience_)).Json()["uid"],
            first.Json()["uid"]);
}

TEST_P(ProviderApi, TheDevelopmentProviderIssuesTokensThatSignInLikeGoogles) {
  const HttpResult issued = Http().Post(
      "/v1/dev/id-token", R"({"subject":"dev-7","email":"dev@example.com","name":"Dev"})");
  ASSERT_EQ(issued.status, 200) << issued.body;
  // The issued idToken only proves identity. The idToken in the sign-in response is a different
  // one, used below as the bearer token for the API.
  const HttpResult signedIn = SignIn("Google", issued.Json()["idToken"]);
  ASSERT_EQ(signedIn.status, 200) << signedIn.body;
  EXPECT_EQ(signedIn.Json()["email"], "dev@example.com");
  EXPECT_EQ(Http().Get("/v1/accounts/me", signedIn.Json()["idToken"]).Json()["provider"], "google");
}

TEST_P(ProviderApi, RefusesWhatItCannotVerify) {
  // Tokens that fail verification give 401, while requests that cannot be tried at all give 400.
  // otherProvider carries a valid Google token, so only the provider name can be the cause.
  const std::vector<std::tuple<const char*, std::string, std::string, int, const char*>> cases = {
      {"otherAudience", "google", GoogleToken("s", "someone-else.apps.googleusercontent.com"), 401,
       "INVALID_ID_TOKEN"},
      {"garbage", "google", "a.b.c", 401, "INVALID_ID_TOKEN"},
      {"missingToken", "google", "", 400, "MISSING_ID_TOKEN"},
      {"facebookNotConfigured", "Facebook", "EAAB-some-facebook-access-token", 400,
       "PROVIDER_NOT_CONFIGURED"},
      {"otherProvider", "twitter", GoogleToken("s", audience_), 400, "UNSUPPORTED_PROVIDER"},
  };
  for (const auto& [name, provider, token, status, error] : cases) {
    const HttpResult result = SignIn(provider, token);
    EXPECT_EQ(result.status, status) << name << ": " << result.body;
    EXPECT_EQ(result.Error(), error) << name;
  }
}

TINTRIX_INSTANTIATE_FOR_STORES(ProviderApi);

class ProviderApiWithoutDevProvider : public ProviderApi {
 protected:
  void Configure(Config& config) override {
    // The base call has to stay: it installs the test key and fills audience_, both of which the
    // Google sign-in below depends on.
    ProviderApi::Configure(config);
    config.auth.devProvider.enabled = false;
  }
};

// Turning the issuer off removes its endpoint but must leave normal Google sign-in working.
TEST_P(ProviderApiWithoutDevProvider, OffersNoDevelopmentTokens) {
  EXPECT_EQ(Http().Post("/v1/dev/id-token", R"({"subject":"dev-7"})").status, 404);
  EXPECT_EQ(SignIn("google", GoogleToken("s", audience_)).status, 200);
}

TINTRIX_INSTANTIATE_FOR_STORES(ProviderApiWithoutDevProvider);

}  // namespace
}  // namespace tintrix::server::testing
