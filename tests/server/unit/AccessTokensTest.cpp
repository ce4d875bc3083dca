/*
 * Checks that access tokens verify with the claims they were issued for, expire on time and are
 * refused when forged. Time is passed in as a number, so no test depends on the clock. Forgeries
 * start from a payload that would pass and change one thing, so that a refusal can be traced to
 * that change.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "crypto/AccessTokens.h"
#include "crypto/Base64Url.h"
#include "crypto/Jwt.h"

namespace tintrix::server {
namespace {

const std::string kKey(32, 'k');
constexpr std::int64_t kNow = 1'700'000'000;

// Signs whatever it is given with the token code's own signature, so a wrong header or claim
// arrives under a matching signature and has to be refused for its content.
std::string Signed(const nlohmann::json& header, const nlohmann::json& payload,
                   const std::string& key = kKey) {
  const std::string input = Jwt::SigningInput(header, payload);
  return input + "." + Base64UrlEncode(AccessTokens::Sign(key, input));
}

// Valid until 60 seconds after kNow. The forgery test verifies at kNow, so expiry cannot be the
// reason for a refusal.
nlohmann::json GoodPayload() {
  return {{"iss", "tintrix-server"}, {"sub", "uid1"},  {"sid", "s1"}, {"iat", kNow},
          {"exp", kNow + 60},        {"typ", "access"}};
}

nlohmann::json With(const char* member, const nlohmann::json& value) {
  nlohmann::json payload = GoodPayload();
  payload[member] = value;
  return payload;
}

const nlohmann::json kHeader = {{"alg", "HS256"}, {"typ", "JWT"}};

TEST(AccessTokens, IssuedTokenVerifiesWithItsClaims) {
  const AccessTokens tokens(kKey, 3600);
  const auto verified = tokens.Verify(tokens.Issue("uid1", "session1", kNow), kNow + 10);
  ASSERT_TRUE(verified.claims);
  EXPECT_EQ(verified.claims->uid, "uid1");
  EXPECT_EQ(verified.claims->sessionId, "session1");
  EXPECT_EQ(verified.claims->expiresAt, kNow + 3600);
}

TEST(AccessTokens, ExpiresAtItsExpiryTime) {
  const AccessTokens tokens(kKey, 60);
  const std::string token = tokens.Issue("uid1", "s", kNow);
  EXPECT_EQ(tokens.Verify(token, kNow + 59).failure, TokenFailure::None);
  // The expiry second itself no longer counts: with a lifetime of 60, second 59 passes and second
  // 60 fails.
  EXPECT_EQ(tokens.Verify(token, kNow + 60).failure, TokenFailure::Expired);
}

struct ForgedCase {
  const char* name;
  std::string token;
};

class ForgedAccessToken : public ::testing::TestWithParam<ForgedCase> {};

TEST_P(ForgedAccessToken, IsRefused) {
  const AccessTokens tokens(kKey, 3600);
  const auto verified = tokens.Verify(GetParam().token, kNow);
  EXPECT_FALSE(verified.claims);
  // Invalid, not Expired: callers can tell a forged token from one that was merely kept too long.
  EXPECT_EQ(verified.failure, TokenFailure::Invalid);
}

std::string FlipLastChar(std::string token) {
  // An A becomes B, so the token changes whatever its last character was.
  token.back() = token.back() == 'A' ? 'B' : 'A';
  return token;
}

// Keeps header and signature and swaps the middle part. In "h.p.s" the dots are at 1 and 3, so
// "h." and ".s" stay.
std::string WithPayload(const std::string& token, const nlohmann::json& payload) {
  const auto first = token.find('.');
  const auto second = token.find('.', first + 1);
  return token.substr(0, first + 1) + Base64UrlEncode(payload.dump()) + token.substr(second);
}

// The first three lack the three parts of a JWT. The next three have a signature that does not
// belong to key or content, and algNone has an empty one. The others are correctly signed with
// kKey, so just the checks on algorithm, issuer, type and claim types can refuse them. The case
// name ends up in the test name and must be alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForgedAccessToken,
    ::testing::Values(
        ForgedCase{"empty", ""}, ForgedCase{"notJwt", "garbage"}, ForgedCase{"twoParts", "abc.def"},
        ForgedCase{"otherKey", Signed(kHeader, GoodPayload(), std::string(32, 'x'))},
        ForgedCase{"badSignature", FlipLastChar(Signed(kHeader, GoodPayload()))},
        ForgedCase{"payloadSwapped",
                   WithPayload(Signed(kHeader, GoodPayload()), With("sub", "someoneElse"))},
        ForgedCase{"algNone",
                   Jwt::SigningInput({{"alg", "none"}, {"typ", "JWT"}}, GoodPayload()) + "."},
        ForgedCase{"algHs512", Signed({{"alg", "HS512"}}, GoodPayload())},
        ForgedCase{"algNumber", Signed({{"alg", 5}}, GoodPayload())},
        ForgedCase{"otherIssuer", Signed(kHeader, With("iss", "someone"))},
        ForgedCase{"refreshType", Signed(kHeader, With("typ", "refresh"))},
        ForgedCase{"expAsString", Signed(kHeader, With("exp", "never"))},
        ForgedCase{"subNotString", Signed(kHeader, With("sub", 7))}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tintrix::server
