#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "crypto/AccessTokens.h"
#include "crypto/Base64Url.h"
#include "crypto/DevIdTokenIssuer.h"
#include "crypto/IdTokenVerifier.h"
#include "crypto/Jwt.h"
#include "support/RsaKey.h"

namespace tintrix::server {
namespace {

constexpr std::int64_t kNow = 1'700'000'000;
const std::string kAudience = "123-abc.apps.googleusercontent.com";
const std::string kIssuer = "https://accounts.google.com";

using testing::RsaKey;

const RsaKey& GoogleKey() {
  static const RsaKey key;
  return key;
}

const RsaKey& StrangerKey() {
  static const RsaKey key;
  return key;
}

nlohmann::json Header(const char* kid = "g1", const char* alg = "RS256") {
  return {{"alg", alg}, {"kid", kid}, {"typ", "JWT"}};
}

nlohmann::json Claims() {
  return {{"iss", kIssuer},         {"aud", kAudience},   {"sub", "1234567890"},
          {"iat", kNow - 10},       {"exp", kNow + 3600}, {"email", "ann@example.com"},
          {"email_verified", true}, {"name", "Ann"}};
}

nlohmann::json ClaimsWith(const char* member, const nlohmann::json& value) {
  nlohmann::json claims = Claims();
  if (value.is_null()) {
    claims.erase(member);
  } else {
    claims[member] = value;
  }
  return claims;
}

class IdTokenVerifierTest : public ::testing::Test {
 protected:
  IdTokenVerifierTest() : verifier_(kAudience, {kIssuer, "accounts.google.com"}) {
    EXPECT_EQ(verifier_.AddRsaKey({"g1", GoogleKey().PublicPem()}), "");
  }
  IdTokenVerifier verifier_;
};

TEST_F(IdTokenVerifierTest, AcceptsAGoodTokenAndReadsTheIdentity) {
  const auto result = verifier_.Verify(GoogleKey().Sign(Header(), Claims()), kNow);
  ASSERT_TRUE(std::holds_alternative<ProviderIdentity>(result)) << std::get<std::string>(result);
  const auto& identity = std::get<ProviderIdentity>(result);
  EXPECT_EQ(identity.subject, "1234567890");
  EXPECT_EQ(identity.email, "ann@example.com");
  EXPECT_EQ(identity.name, "Ann");
}

TEST_F(IdTokenVerifierTest, IgnoresAnUnverifiedEmail) {
  const auto result =
      verifier_.Verify(GoogleKey().Sign(Header(), ClaimsWith("email_verified", false)), kNow);
  ASSERT_TRUE(std::holds_alternative<ProviderIdentity>(result));
  EXPECT_EQ(std::get<ProviderIdentity>(result).email, "");
}

TEST_F(IdTokenVerifierTest, AllowsAMinuteOfClockSkew) {
  const auto result =
      verifier_.Verify(GoogleKey().Sign(Header(), ClaimsWith("exp", kNow - 30)), kNow);
  EXPECT_TRUE(std::holds_alternative<ProviderIdentity>(result));
}

struct RefusedCase {
  const char* name;
  std::string token;
};

class RefusedIdToken : public IdTokenVerifierTest,
                       public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedIdToken, IsRefused) {
  EXPECT_TRUE(std::holds_alternative<std::string>(verifier_.Verify(GetParam().token, kNow)));
}

// Symmetric signing keyed with the public key: the classic algorithm confusion.
std::string HmacWithPublicKey() {
  const std::string input = Jwt::SigningInput(Header("g1", "HS256"), Claims());
  return input + "." + Base64UrlEncode(AccessTokens::Sign(GoogleKey().PublicPem(), input));
}

std::string Tampered() {
  std::string token = GoogleKey().Sign(Header(), Claims());
  const auto first = token.find('.');
  const auto second = token.find('.', first + 1);
  return token.substr(0, first + 1) + Base64UrlEncode(ClaimsWith("sub", "someone-else").dump()) +
         token.substr(second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedIdToken,
    ::testing::Values(
        RefusedCase{"garbage", "not.a.token"},
        RefusedCase{"otherAudience", GoogleKey().Sign(Header(), ClaimsWith("aud", "other"))},
        RefusedCase{"noAudience", GoogleKey().Sign(Header(), ClaimsWith("aud", nullptr))},
        RefusedCase{"otherIssuer",
                    GoogleKey().Sign(Header(), ClaimsWith("iss", "https://evil.example"))},
        RefusedCase{"expired", GoogleKey().Sign(Header(), ClaimsWith("exp", kNow - 120))},
        RefusedCase{"noExpiry", GoogleKey().Sign(Header(), ClaimsWith("exp", nullptr))},
        RefusedCase{"issuedInTheFuture", GoogleKey().Sign(Header(), ClaimsWith("iat", kNow + 600))},
        RefusedCase{"noSubject", GoogleKey().Sign(Header(), ClaimsWith("sub", nullptr))},
        RefusedCase{"unknownKeyId", GoogleKey().Sign(Header("g2"), Claims())},
        RefusedCase{"noKeyId", GoogleKey().Sign({{"alg", "RS256"}, {"typ", "JWT"}}, Claims())},
        RefusedCase{"signedByAStranger", StrangerKey().Sign(Header(), Claims())},
        RefusedCase{"tamperedClaims", Tampered()},
        RefusedCase{"algNone", Jwt::SigningInput(Header("g1", "none"), Claims()) + "."},
        RefusedCase{"hmacWithThePublicKey", HmacWithPublicKey()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IdTokenVerifier, TrustsTheDevelopmentIssuerOnlyForItsOwnTokens) {
  const DevIdTokenIssuer issuer(std::string(32, 's'), "http://127.0.0.1:9/v1/oidc");
  IdTokenVerifier verifier(kAudience, {kIssuer});
  ASSERT_EQ(verifier.AddJwk(issuer.PublicJwk(), issuer.Issuer()), "");

  const auto good =
      verifier.Verify(issuer.Issue("dev-1", "dev@example.com", "Dev", kAudience, kNow), kNow);
  ASSERT_TRUE(std::holds_alternative<ProviderIdentity>(good));
  EXPECT_EQ(std::get<ProviderIdentity>(good).subject, "dev-1");
  EXPECT_EQ(std::get<ProviderIdentity>(good).email, "dev@example.com");

  EXPECT_TRUE(std::holds_alternative<std::string>(
      verifier.Verify(issuer.Issue("dev-1", "", "", "another-audience", kNow), kNow)));
  EXPECT_TRUE(std::holds_alternative<std::string>(
      verifier.Verify(issuer.Issue("dev-1", "", "", kAudience, kNow - 7200), kNow)));
  // Another seed signs under the same key id: refused.
  const DevIdTokenIssuer impostor(std::string(32, 'x'), issuer.Issuer());
  EXPECT_TRUE(std::holds_alternative<std::string>(
      verifier.Verify(impostor.Issue("dev-1", "", "", kAudience, kNow), kNow)));
  // Its key vouches for its own issuer only, never for Google's.
  const DevIdTokenIssuer posingAsGoogle(std::string(32, 's'), kIssuer);
  EXPECT_TRUE(std::holds_alternative<std::string>(
      verifier.Verify(posingAsGoogle.Issue("dev-1", "", "", kAudience, kNow), kNow)));
}

TEST(IdTokenVerifier, TakesTheProvidersKeysFromAJwksDocument) {
  IdTokenVerifier verifier(kAudience, {kIssuer});
  const nlohmann::json jwks = {
      {"keys",
       {GoogleKey().PublicJwk("g1"),
        {{"kty", "RSA"}, {"kid", "enc"}, {"use", "enc"}, {"n", "AQAB"}, {"e", "AQAB"}}}}};
  ASSERT_EQ(verifier.AddJwks(jwks), "");
  EXPECT_TRUE(std::holds_alternative<ProviderIdentity>(
      verifier.Verify(GoogleKey().Sign(Header(), Claims()), kNow)));
  EXPECT_TRUE(std::holds_alternative<std::string>(
      verifier.Verify(StrangerKey().Sign(Header(), Claims()), kNow)));
  // ES256 under an RSA key's id, and RS256 under an EC key's: the key decides.
  const DevIdTokenIssuer dev(std::string(32, 's'), kIssuer);
  ASSERT_EQ(verifier.AddJwk(dev.PublicJwk()), "");
  EXPECT_TRUE(std::holds_alternative<std::string>(
      verifier.Verify(GoogleKey().Sign(Header(DevIdTokenIssuer::kKeyId), Claims()), kNow)));
  for (const nlohmann::json& bad :
       {nlohmann::json{{"kty", "EC"}, {"kid", "k"}, {"crv", "P-384"}, {"x", "AA"}, {"y", "AA"}},
        nlohmann::json{{"kty", "oct"}, {"kid", "k"}, {"k", "c2VjcmV0"}},
        nlohmann::json{{"kty", "RSA"}, {"n", "AQAB"}, {"e", "AQAB"}}}) {
    EXPECT_NE(verifier.AddJwk(bad), "") << bad.dump();
  }
}

TEST(IdTokenVerifier, RefusesKeysThatAreNotRsaPublicKeys) {
  IdTokenVerifier verifier(kAudience, {kIssuer});
  EXPECT_NE(verifier.AddRsaKey({"k", "not a pem"}), "");
}

TEST(IdTokenVerifier, RefusesEverythingWithoutAnAudience) {
  IdTokenVerifier verifier("", {kIssuer});
  verifier.AddRsaKey({"g1", GoogleKey().PublicPem()});
  EXPECT_TRUE(std::holds_alternative<std::string>(
      verifier.Verify(GoogleKey().Sign(Header(), Claims()), kNow)));
}

}  // namespace
}  // namespace tintrix::server
