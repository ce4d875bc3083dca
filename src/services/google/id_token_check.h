#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace services::google {

struct IdTokenClaims {
  std::string subject;
  std::string email;  // only when the provider marks it verified
  std::string name;
};

struct IdTokenExpectations {
  std::string issuer;
  std::string issuerAlias;  // a second spelling the provider also uses, or empty
  std::string clientId;     // the audience
  std::string nonce;        // empty: none expected (a refreshed token)
  std::int64_t nowSeconds = 0;
};

// Checks an ID token against the provider's JWKS document: an RS256 or ES256 signature by the key
// its "kid" names, then iss, aud, exp, iat and nonce. The claims, or the reason it was refused.
std::variant<IdTokenClaims, std::string> CheckIdToken(const std::string& token,
                                                      const std::string& jwks,
                                                      const IdTokenExpectations& expected);

}  // namespace services::google
