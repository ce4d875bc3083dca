/*
 * Exercises accounts and sessions over HTTP against each kind of store: guest sign-in,
 * registration, password sign-in, token refresh, sign-out, deletion and rate limits. Most tests
 * obtain a player, then use its access token on the account, database or leaderboard endpoints to
 * see what the session still allows. Tables of bad requests pin down both the error codes and the
 * order of the server's checks. Two tests go around the normal flow: one signs tokens itself with
 * the server's key, the other reads the users table directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "crypto/AccessTokens.h"
#include "crypto/Base64Url.h"
#include "crypto/Jwt.h"
#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

using Json = nlohmann::ordered_json;

class AuthApi : public ApiTest {
 protected:
  HttpResult Register(const std::string& email, const std::string& password) {
    return Http().Post("/v1/auth/register", Json{{"email", email}, {"password", password}}.dump());
  }
  HttpResult SignIn(const std::string& email, const std::string& password) {
    return Http().Post("/v1/auth/signin", Json{{"email", email}, {"password", password}}.dump());
  }
  struct ErrorCase {
    // Used only to label a failure.
    const char* name;
    std::string body;
    int status;
    const char* error;
  };
  // One test runs a whole table, so the slow password hashing is paid once per store.
  void ExpectErrors(const char* endpoint, const std::vector<ErrorCase>& cases) {
    // Uses EXPECT rather than ASSERT, so one wrong answer does not hide the rest of the table.
    // Cases share one server, so an account made before the call is visible to all of them.
    for (const auto& c : cases) {
      const HttpResult result = Http().Post(endpoint, c.body);
      EXPECT_EQ(result.status, c.status) << c.name << ": " << result.body;
      EXPECT_EQ(result.Error(), c.error) << c.name << ": " << result.body;
    }
  }
  // An access token signed with the server's own key, for claims a real sign-in never makes.
  std::string CraftToken(const std::string& uid, std::int64_t issuedAt, std::int64_t expiresAt) {
    const nlohmann::json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    // Issuer and type match what the server expects of an access token, which leaves the subject
    // and the two times as the parts a test varies.
    const nlohmann::json payload = {
        {"iss", "tintrix-server"}, {"sub", uid},       {"sid", "s"},
        {"iat", issuedAt},         {"exp", expiresAt}, {"typ", "access"}};
    const std::string input = Jwt::SigningInput(header, payload);
    // The signature covers the exact encoded header and payload, so the same string has to be
    // signed and sent.
    return input + "." + Base64UrlEncode(AccessTokens::Sign(TokenKey(), input));
  }
};

TEST_P(AuthApi, AnonymousSignInGivesAWorkingSession) {
  const HttpResult result = Http().Post("/v1/auth/anonymous", "");
  ASSERT_EQ(result.status, 200) << result.body;
  const Json body = result.Json();
  EXPECT_EQ(body["provider"], "anonymous");
  EXPECT_EQ(body["isNew"], true);
  // In seconds, so an access token lasts one hour.
  EXPECT_EQ(body["expiresIn"], 3600);
  EXPECT_EQ(body["uid"].get<std::string>().size(), 28u);
  // The token is tried on a real endpoint, since a well-formed answer alone would not show that
  // the server accepts it.
  const HttpResult me = Http().Get("/v1/accounts/me", body["idToken"]);
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.Json()["uid"], body["uid"]);
  EXPECT_EQ(me.Json()["provider"], "anonymous");
}

TEST_P(AuthApi, RegisteredPlayersSignInWithTheSamePairInAnyLetterCase) {
  const HttpResult registered = Register("Ann@Example.com", "secret1");
  ASSERT_EQ(registered.status, 200) << registered.body;
  EXPECT_EQ(registered.Json()["provider"], "password");
  // The address is stored in lower case, which is why the differently written one below finds the
  // same account.
  EXPECT_EQ(registered.Json()["email"], "ann@example.com");
  const HttpResult signedIn = SignIn("ANN@example.COM", "secret1");
  ASSERT_EQ(signedIn.status, 200) << signedIn.body;
  EXPECT_EQ(signedIn.Json()["uid"], registered.Json()["uid"]);
  EXPECT_EQ(signedIn.Json()["isNew"], false);
}

// The registration checks come in a fixed order: the first failing one is reported.
TEST_P(AuthApi, RegistrationReportsTheFirstFailingCheckInOrder) {
  // Has to exist before the table runs, for the cases that expect EMAIL_EXISTS.
  ASSERT_EQ(Register("taken@example.com", "secret1").status, 200);
  // The order is missing email, invalid email, missing password, weak password, taken email; cases
  // with two faults show which one wins. The escaped password is five two-byte letters: ten bytes
  // would be long enough, but five characters are too few, so length is counted in characters. An
  // empty body counts as an empty object, while an array and broken JSON each get their own error.
  ExpectErrors(
      "/v1/auth/register",
      {
          {"nothing", "{}", 400, "MISSING_EMAIL"},
          {"emptyBody", "", 400, "MISSING_EMAIL"},
          {"emptyEmail", R"({"email":"","password":"secret1"})", 400, "MISSING_EMAIL"},
          {"nullEmail", R"({"email":null,"password":"secret1"})", 400, "MISSING_EMAIL"},
          {"badEmailBeforeMissingPassword", R"({"email":"nope"})", 400, "INVALID_EMAIL"},
          {"badEmailBeforeWeakPassword", R"({"email":"nope","password":"1"})", 400,
           "INVALID_EMAIL"},
          {"emailNotText", R"({"email":42,"password":"secret1"})", 400, "INVALID_EMAIL"},
          {"missingPassword", R"({"email":"new@example.com"})", 400, "MISSING_PASSWORD"},
          {"emptyPassword", R"({"email":"new@example.com","password":""})", 400,
           "MISSING_PASSWORD"},
          {"weak", R"({"email":"new@example.com","password":"12345"})", 400, "WEAK_PASSWORD"},
          {"weakCountsCharacters",
           "{\"email\":\"new@example.com\",\"password\":\"\xc3\xb1\xc3\xb1\xc3\xb1\xc3"
           "\xb1\xc3\xb1\"}",
           400, "WEAK_PASSWORD"},
          {"weakBeforeTaken", R"({"email":"taken@example.com","password":"12345"})", 400,
           "WEAK_PASSWORD"},
          {"taken", R"({"email":"taken@example.com","password":"another1"})", 409, "EMAIL_EXISTS"},
          {"takenInOtherCase", R"({"email":"TAKEN@example.com","password":"another1"})", 409,
           "EMAIL_EXISTS"},
          {"notAnObject", "[1,2]", 400, "INVALID_ARGUMENT"},
          {"malformed", "{\"email\":", 400, "INVALID_JSON"},
      });
}

TEST_P(AuthApi, SignInReportsTheFirstFailingCheckInOrder) {
  ASSERT_EQ(Register("ann@example.com", "secret1").status, 200);
  // The checks on the fields come before the account lookup, so an unknown address without a
  // password still reports the password. Strength is not checked here: the password "1" is simply
  // wrong and gives 401, not WEAK_PASSWORD.
  ExpectErrors("/v1/auth/signin",
               {
                   {"nothing", "{}", 400, "MISSING_EMAIL"},
                   {"badEmail", R"({"email":"ann@","password":"secret1"})", 400, "INVALID_EMAIL"},
                   {"missingPassword", R"({"email":"ann@example.com"})", 400, "MISSING_PASSWORD"},
                   {"missingPasswordBeforeUnknown", R"({"email":"bob@example.com"})", 400,
                    "MISSING_PASSWORD"},
                   {"unknown", R"({"email":"bob@example.com","password":"secret1"})", 404,
                    "EMAIL_NOT_FOUND"},
                   {"wrongPassword", R"({"email":"ann@example.com","password":"secret2"})", 401,
                    "INVALID_PASSWORD"},
                   {"shortWrongPasswordIsNotWeak", R"({"email":"ann@example.com","password":"1"})",
                    401, "INVALID_PASSWORD"},
               });
}

TEST_P(AuthApi, ARefreshTokenWorksOnceAndGivesANewPair) {
  const Player player = SignInAnonymously();
  const HttpResult refreshed =
      Http().Post("/v1/auth/refresh", Json{{"refreshToken", player.refreshToken}}.dump());
  ASSERT_EQ(refreshed.status, 200) << refreshed.body;
  EXPECT_EQ(refreshed.Json()["uid"], player.uid);
  // Each refresh replaces the refresh token, so a client has to store the new one before it
  // refreshes again.
  EXPECT_NE(refreshed.Json()["refreshToken"], player.refreshToken);
  EXPECT_EQ(Http().Get("/v1/accounts/me", refreshed.Json()["idToken"]).status, 200);

  // The first use has spent this token. A made-up one gets the same error, while a body without
  // the field gets a different one.
  const HttpResult replayed =
      Http().Post("/v1/auth/refresh", Json{{"refreshToken", player.refreshToken}}.dump());
  EXPECT_EQ(replayed.status, 401);
  EXPECT_EQ(replayed.Error(), "INVALID_REFRESH_TOKEN");
  EXPECT_EQ(Http().Post("/v1/auth/refresh", R"({"refreshToken":"abc.def"})").Error(),
            "INVALID_REFRESH_TOKEN");
  EXPECT_EQ(Http().Post("/v1/auth/refresh", "{}").Error(), "MISSING_REFRESH_TOKEN");
}

TEST_P(AuthApi, SigningOutEndsTheSession) {
  const Player player = SignInAnonymously();
  const Json token{{"refreshToken", player.refreshToken}};
  EXPECT_EQ(Http().Post("/v1/auth/signout", token.dump()).status, 204);
  // The refresh token was never used before the sign-out, so the refusal comes from the ended
  // session and not from the single-use rule.
  EXPECT_EQ(Http().Post("/v1/auth/refresh", token.dump()).status, 401);
}

TEST_P(AuthApi, ForgedAndExpiredTokensAreRefused) {
  const Player player = SignInAnonymously();
  std::string tampered = player.token;
  // Five places after the first dot is the fifth character of the payload. Flipping its lowest bit
  // changes the signed text, so the old signature no longer matches.
  tampered[tampered.find('.') + 5] ^= 1;
  const std::int64_t now = std::time(nullptr);
  // The expired token is correctly signed and ended an hour ago, so only its time is wrong and it
  // gets its own error. The "none" token has fitting claims and a future end but nothing after its
  // last dot, and must be refused for its missing signature.
  const std::vector<std::tuple<const char*, std::string, const char*>> cases = {
      {"none", "", "MISSING_TOKEN"},
      {"garbage", "garbage", "INVALID_TOKEN"},
      {"tampered", tampered, "INVALID_TOKEN"},
      {"expired", CraftToken(player.uid, now - 7200, now - 3600), "TOKEN_EXPIRED"},
      {"algNone",
       Jwt::SigningInput({{"alg", "none"}}, {{"iss", "tintrix-server"},
                                             {"sub", player.uid},
                                             {"sid", "s"},
                                             {"exp", now + 60},
                                             {"typ", "access"}}) +
           ".",
       "INVALID_TOKEN"},
  };
  for (const auto& [name, token, error] : cases) {
    // Reads the player's own node, so a refusal can only be due to the token and not to access
    // rights.
    const HttpResult result = Http().Get("/v1/db/Users/" + player.uid, token);
    EXPECT_EQ(result.status, 401) << name;
    EXPECT_EQ(result.Error(), error) << name;
  }
  // The counterpart of the expired case: a token built the same way but still valid is accepted,
  // which shows that the crafting itself is not what gets refused.
  EXPECT_EQ(Http().Get("/v1/db/Users/" + player.uid, CraftToken(player.uid, now, now + 60)).status,
            200);
}

TEST_P(AuthApi, DeletingTheAccountRemovesItsDataAndEndsItsTokens) {
  const Player player = SignInAnonymously();
  const std::string node = "/v1/db/Users/" + player.uid + "/Data";
  const std::string board =
      "/v1/leaderboards/5aaeb89f0ba2344f178d0a36a52c705cf6913df5f71a8f90ed6a577a6b03a902";
  // Gives the account data in both places that deletion has to clear, the database tree and a
  // leaderboard.
  ASSERT_EQ(Http().Put(node, R"({"a":1})", player.token).status, 200);
  ASSERT_EQ(Http()
                .Put(board + "/entries/me", R"({"name":"P","score":5,"extra":"0"})", player.token)
                .status,
            200);
  ASSERT_EQ(Http().Delete("/v1/accounts/me", player.token).status, 204);

  // The token itself still passes, so the error names the missing user rather than an invalid
  // token.
  EXPECT_EQ(Http().Get("/v1/accounts/me", player.token).Error(), "USER_NOT_FOUND");
  // Reading an empty place in the tree answers with a JSON null, not with an error.
  EXPECT_EQ(Http().Get(node, player.token).body, "null");
  // The still-unexpired token cannot bring the data back.
  EXPECT_EQ(Http().Put(node, R"({"a":2})", player.token).Error(), "USER_NOT_FOUND");
  EXPECT_EQ(Http().Put(board + "/entries/me", R"({"name":"P","score":6})", player.token).Error(),
            "USER_NOT_FOUND");
  // Counted after the refused upload, so zero covers both the removed entry and the attempt to add
  // it again.
  EXPECT_EQ(Http().Get(board + "/count").Json()["count"], 0);
  EXPECT_EQ(
      Http().Post("/v1/auth/refresh", Json{{"refreshToken", player.refreshToken}}.dump()).status,
      401);
  // Deleting twice is not silently accepted: the second call finds no account.
  EXPECT_EQ(Http().Delete("/v1/accounts/me", player.token).status, 404);
}

TEST_P(AuthApi, PasswordsAreStoredOnlyAsArgon2idHashes) {
  ASSERT_EQ(Register("ann@example.com", "my-secret-pw").status, 200);
  // Opens the store next to the running server, to see what was really written rather than what
  // the API reports.
  const auto db = ConnectDirectly(Database());
  const Rows rows = db->Query("SELECT password_hash FROM users WHERE email = $1",
                              {std::string("ann@example.com")});
  ASSERT_EQ(rows.size(), 1u);
  const std::string hash = rows[0].Text(0);
  // The interactive preset at least: 64 MiB, 2 passes.
  EXPECT_EQ(hash.rfind("$argon2id$v=19$m=65536,t=2,", 0), 0u) << hash;
  EXPECT_EQ(hash.find("my-secret-pw"), std::string::npos);
}

TINTRIX_INSTANTIATE_FOR_STORES(AuthApi);

// Lowers both limits so that a few requests reach them. The tests of AuthApi are not repeated
// here, because parameterised tests belong to the fixture they name.
class RateLimitedAuthApi : public AuthApi {
 protected:
  void Configure(Config& config) override {
    config.auth.rateLimit.perEmailPerMinute = 3;
    config.auth.rateLimit.perAddressPerMinute = 5;
  }
};

TEST_P(RateLimitedAuthApi, SignInAttemptsAreLimitedPerEmailAndPerAddress) {
  // Nobody is registered, so an attempt that is let through answers EMAIL_NOT_FOUND and is easy to
  // tell from a limited one.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SignIn("ann@example.com", "whatever").Error(), "EMAIL_NOT_FOUND");
  }
  // The fourth attempt within the minute, written in another letter case: it counts against the
  // same email.
  const HttpResult limited = SignIn("ANN@example.com", "whatever");
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.Error(), "TOO_MANY_ATTEMPTS_TRY_LATER");
  // A missing header would turn into 0 and fail the lower bound; the upper bound is the length of
  // the one-minute window.
  const int retryAfter = std::atoi(limited.Header("Retry-After").c_str());
  EXPECT_GE(retryAfter, 1);
  EXPECT_LE(retryAfter, 60);
  // Two more attempts for other addresses exhaust this client address's five.
  EXPECT_EQ(SignIn("bob@example.com", "whatever").status, 404);
  // The refused attempt counts for the client address too: three for ann, the refused one and bob
  // make five, so this sixth request is turned away. It also shows that guest sign-in shares the
  // count with password sign-in.
  EXPECT_EQ(Http().Post("/v1/auth/anonymous", "").status, 429);
}

TINTRIX_INSTANTIATE_FOR_STORES(RateLimitedAuthApi);

}  // namespace
}  // namespace tintrix::server::testing
