/*
 * Issues and checks the server's own access tokens. Issue() builds header and claims, signs the
 * encoded text with Sign() and appends the signature; Verify() parses the token, recomputes that
 * HMAC with the same key_ and only then reads the claims. Nothing is stored per token, so validity
 * rests on the signature, the issuer, the type and the expiry.
 */
#include "crypto/AccessTokens.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "crypto/Base64Url.h"
#include "crypto/Jwt.h"

namespace tintrix::server {

AccessTokens::AccessTokens(std::string key, std::int64_t lifetimeSeconds)
    : key_(std::move(key)), lifetime_(lifetimeSeconds) {}

std::string AccessTokens::Sign(std::string_view key, std::string_view input) {
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state state;
  // The init/update/final form takes a key of any length; libsodium's one-shot call assumes a
  // 32-byte key.
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                              key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(input.data()),
                                input.size());
  crypto_auth_hmacsha256_final(&state, mac);
  return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

std::string AccessTokens::Issue(const std::string& uid, const std::string& sessionId,
                                std::int64_t nowSeconds) const {
  const nlohmann::json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  const nlohmann::json payload = {{"iss", kIssuer},
                                  {"sub", uid},
                                  {"sid", sessionId},
                                  {"iat", nowSeconds},
                                  {"exp", nowSeconds + lifetime_},
                                  {"typ", "access"}};
  const std::string input = Jwt::SigningInput(header, payload);
  return input + "." + Base64UrlEncode(Sign(key_, input));
}

VerifiedAccess AccessTokens::Verify(std::string_view token, std::int64_t nowSeconds) const {
  VerifiedAccess invalid{std::nullopt, TokenFailure::Invalid};
  const auto jwt = Jwt::Parse(token);
  if (!jwt) return invalid;
  // Only the one algorithm we issue: "none" or public-key algorithms are refused outright.
  if (Jwt::Text(jwt->header, "alg") != "HS256") return invalid;
  // SecureEquals also copes with a signature of the wrong length, which simply compares unequal.
  if (!SecureEquals(Sign(key_, jwt->signingInput), jwt->signature)) return invalid;
  const auto& claims = jwt->payload;
  if (Jwt::Text(claims, "iss") != kIssuer || Jwt::Text(claims, "typ") != "access") return invalid;
  const auto sub = claims.find("sub");
  const auto sid = claims.find("sid");
  const auto exp = claims.find("exp");
  // Types are checked before get(), which throws on a mismatch.
  if (sub == claims.end() || !sub->is_string() || sid == claims.end() || !sid->is_string() ||
      exp == claims.end() || !exp->is_number_integer()) {
    return invalid;
  }
  const auto expiresAt = exp->get<std::int64_t>();
  // The expiry second itself is already too late: issued at 1000 with a lifetime of 900, exp is
  // 1900, so 1899 passes and 1900 gives Expired.
  if (expiresAt <= nowSeconds) return {std::nullopt, TokenFailure::Expired};
  return {AccessClaims{sub->get<std::string>(), sid->get<std::string>(), expiresAt},
          TokenFailure::None};
}

}  // namespace tintrix::server
