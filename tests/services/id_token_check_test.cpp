/*
 * Exercises CheckIdToken with tokens made locally by DevIdTokenIssuer, checked against the public
 * key of one provider. The expected values carry a fixed time, so the outcome doesn't depend on
 * when the tests run. The result is a variant: the claims when the token is accepted, a string
 * when it is refused.
 */
#include "services/google/id_token_check.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "crypto/DevIdTokenIssuer.h"

namespace services::google {
namespace {

using tintrix::server::DevIdTokenIssuer;

constexpr std::int64_t kNow = 1'700'000'000;
const std::string kIssuer = "https://issuer.example";
const std::string kClient = "client-1";

// The provider the game signed in with, and its published keys.
const DevIdTokenIssuer& Provider() {
  // The first argument determines the signing key: issuers below that also pass 32 times 'p'
  // produce signatures that Jwks() can verify, whatever issuer name they carry.
  static const DevIdTokenIssuer provider(std::string(32, 'p'), kIssuer);
  return provider;
}

std::string Jwks() {
  return nlohmann::json{{"keys", {Provider().PublicJwk()}}}.dump();
}

IdTokenExpectations Expect() {
  return {kIssuer, "", kClient, "nonce-1", kNow};
}

TEST(CheckIdToken, AcceptsTheProvidersTokenAndReadsItsClaims) {
  const auto result = CheckIdToken(
      Provider().Issue("sub-1", "ann@example.com", "Ann", kClient, kNow - 5, "nonce-1"), Jwks(),
      Expect());
  // Must stop the test on a refusal, since the std::get calls below would throw; the refusal text
  // is read only when the assertion fails.
  ASSERT_TRUE(std::holds_alternative<IdTokenClaims>(result)) << std::get<std::string>(result);
  EXPECT_EQ(std::get<IdTokenClaims>(result).subject, "sub-1");
  EXPECT_EQ(std::get<IdTokenClaims>(result).email, "ann@example.com");
  EXPECT_EQ(std::get<IdTokenClaims>(result).name, "Ann");
}

TEST(CheckIdToken, TakesTheSecondSpellingOfTheIssuerWhereTheProviderHasOne) {
  // Same key as Provider(), so the signature holds and only the issuer's spelling is at stake.
  const DevIdTokenIssuer bare(std::string(32, 'p'), "issuer.example");
  IdTokenExpectations expected = Expect();
  expected.issuerAlias = "issuer.example";
  EXPECT_TRUE(std::holds_alternative<IdTokenClaims>(
      CheckIdToken(bare.Issue("sub-1", "", "", kClient, kNow, "nonce-1"), Jwks(), expected)));
}

TEST(CheckIdToken, RefusesWhatDoesNotBelongToThisSignIn) {
  const DevIdTokenIssuer stranger(std::string(32, 's'), kIssuer);  // same key id, other key
  const DevIdTokenIssuer otherIssuer(std::string(32, 'p'), "https://other.example");
  std::string tampered = Provider().Issue("sub-1", "", "", kClient, kNow, "nonce-1");
  // Alters one character within the signature, the token's last part; an 'A' becomes 'B' and
  // anything else 'A', so the character always changes.
  tampered[tampered.size() - 20] = tampered[tampered.size() - 20] == 'A' ? 'B' : 'A';
  // Times are in seconds: kNow - 7200 makes a token two hours old, kNow + 600 one issued ten
  // minutes ahead.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"otherAudience", Provider().Issue("sub-1", "", "", "client-2", kNow, "nonce-1")},
      {"otherNonce", Provider().Issue("sub-1", "", "", kClient, kNow, "nonce-2")},
      {"noNonce", Provider().Issue("sub-1", "", "", kClient, kNow)},
      {"expired", Provider().Issue("sub-1", "", "", kClient, kNow - 7200, "nonce-1")},
      {"issuedLater", Provider().Issue("sub-1", "", "", kClient, kNow + 600, "nonce-1")},
      {"otherIssuer", otherIssuer.Issue("sub-1", "", "", kClient, kNow, "nonce-1")},
      {"otherKey", stranger.Issue("sub-1", "", "", kClient, kNow, "nonce-1")},
      {"tamperedSignature", tampered},
      {"garbage", "a.b.c"},
  };
  for (const auto& [name, token] : cases) {
    EXPECT_TRUE(std::holds_alternative<std::string>(CheckIdToken(token, Jwks(), Expect()))) << name;
  }
  // A token that is otherwise acceptable must still be refused when the key set holds no keys.
  EXPECT_TRUE(std::holds_alternative<std::string>(
      CheckIdToken(Provider().Issue("sub-1", "", "", kClient, kNow, "nonce-1"), "{}", Expect())));
}

}  // namespace
}  // namespace services::google
