/*
 * Builds an ID token shaped like an account provider's and signs it with the ES256 key derived
 * from the seed. Optional claims are added before the payload is encoded, because the signature
 * covers the encoded header and payload; the signature is then appended as the third part.
 */
#include "crypto/DevIdTokenIssuer.h"

#include <stdexcept>

#include "crypto/Base64Url.h"
#include "crypto/Jwt.h"

namespace tintrix::server {

DevIdTokenIssuer::DevIdTokenIssuer(const std::string& seed, std::string issuer)
    : key_(seed), issuer_(std::move(issuer)) {}

std::string DevIdTokenIssuer::Issue(const std::string& subject, const std::string& email,
                                    const std::string& name, const std::string& audience,
                                    std::int64_t nowSeconds, const std::string& nonce) const {
  const nlohmann::json header = {{"alg", "ES256"}, {"typ", "JWT"}, {"kid", kKeyId}};
  nlohmann::json payload = {{"iss", issuer_},    {"aud", audience},
                            {"azp", audience},   {"sub", subject},
                            {"iat", nowSeconds}, {"exp", nowSeconds + kLifetimeSeconds}};
  // email_verified has to accompany the email, because IdTokenVerifier::Verify() drops an address
  // not marked verified.
  if (!email.empty()) {
    payload["email"] = email;
    payload["email_verified"] = true;
  }
  if (!name.empty()) payload["name"] = name;
  if (!nonce.empty()) payload["nonce"] = nonce;
  const std::string input = Jwt::SigningInput(header, payload);
  return input + "." + Base64UrlEncode(key_.Sign(input));
}

}  // namespace tintrix::server
