/*
 * Decides whether an ID token may be believed, using Rhonabwy for the keys and the signature and
 * nlohmann::json for the claims. The order matters: key set, token, key by "kid", algorithm and
 * signature come first, and claims are read only once the signature holds. The first failing step
 * returns its reason as text; otherwise the variant holds the claims.
 */
#include "services/google/id_token_check.h"

#include <rhonabwy.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

namespace services::google {

namespace {

// Tolerance for clocks that disagree, applied to both exp and iat.
constexpr std::int64_t kClockSkewSeconds = 60;

struct JwksFree {
  void operator()(jwks_t* jwks) const { r_jwks_free(jwks); }
};
struct JwkFree {
  void operator()(jwk_t* jwk) const { r_jwk_free(jwk); }
};
struct JwtFree {
  void operator()(jwt_t* jwt) const { r_jwt_free(jwt); }
};
struct TextFree {
  void operator()(char* text) const { r_free(text); }
};

// "aud" may be one string or a list; in a list, one entry equal to the client id is enough.
bool AudienceMatches(const nlohmann::json& aud, const std::string& clientId) {
  if (aud.is_string()) return aud == clientId;
  if (!aud.is_array()) return false;
  for (const auto& one : aud) {
    if (one == clientId) return true;
  }
  return false;
}

}  // namespace

std::variant<IdTokenClaims, std::string> CheckIdToken(const std::string& token,
                                                      const std::string& jwksText,
                                                      const IdTokenExpectations& expected) {
  static std::once_flag once;
  std::call_once(once, [] { r_global_init(); });
  jwks_t* rawJwks = nullptr;
  jwt_t* rawJwt = nullptr;
  if (r_jwks_init(&rawJwks) != RHN_OK || r_jwt_init(&rawJwt) != RHN_OK) {
    r_jwks_free(rawJwks);
    return std::string("out of memory");
  }
  // From here on the library objects are owned, so each early return below frees them.
  const std::unique_ptr<jwks_t, JwksFree> jwks(rawJwks);
  const std::unique_ptr<jwt_t, JwtFree> jwt(rawJwt);
  if (r_jwks_import_from_json_str(jwks.get(), jwksText.c_str()) != RHN_OK) {
    return std::string("the provider's keys could not be read");
  }
  // Remote key references (x5u, jku) are never followed.
  if (r_jwt_parse(jwt.get(), token.c_str(), R_FLAG_IGNORE_REMOTE) != RHN_OK) {
    return std::string("not a signed JWT");
  }
  const char* kid = r_jwt_get_header_str_value(jwt.get(), "kid");
  if (kid == nullptr) return std::string("the token names no key");
  // The lookup hands back a key of its own that the caller must free, hence the separate owner.
  const std::unique_ptr<jwk_t, JwkFree> key(r_jwks_get_by_kid(jwks.get(), kid));
  if (!key) return std::string("the token's key is not among the provider's");
  // The key decides the algorithm, never the token alone.
  const int type = r_jwk_key_type(key.get(), nullptr, R_FLAG_IGNORE_REMOTE);
  const jwa_alg alg = r_jwt_get_sign_alg(jwt.get());
  // `type` is a set of bits. Only RS256 with an RSA key or ES256 with an EC key gets through, so a
  // token declaring HS256 or "none" ends here, before any verification.
  const bool algorithmFits = (alg == R_JWA_ALG_RS256 && (type & R_KEY_TYPE_RSA)) ||
                             (alg == R_JWA_ALG_ES256 && (type & R_KEY_TYPE_EC));
  if (!algorithmFits || !(type & R_KEY_TYPE_PUBLIC)) {
    return std::string("the token's algorithm does not fit its key");
  }
  if (r_jwt_verify_signature(jwt.get(), key.get(), R_FLAG_IGNORE_REMOTE) != RHN_OK) {
    return std::string("bad signature");
  }
  const std::unique_ptr<char, TextFree> claimsText(r_jwt_get_full_claims_str(jwt.get()));
  // Parsing without exceptions turns bad or absent text into a discarded value, which the
  // is_object test refuses.
  const auto claims = nlohmann::json::parse(claimsText ? claimsText.get() : "", nullptr, false);
  if (!claims.is_object()) return std::string("the token carries no claims");
  // A claim that is missing or not a string reads as empty.
  auto text = [&](const char* name) {
    const auto found = claims.find(name);
    return found != claims.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  const std::string iss = text("iss");
  // The alias counts only when set; otherwise a token without "iss", read as empty, would match an
  // empty alias.
  if (iss != expected.issuer && (expected.issuerAlias.empty() || iss != expected.issuerAlias)) {
    return std::string("another issuer");
  }
  if (!claims.contains("aud") || !AudienceMatches(claims["aud"], expected.clientId)) {
    return std::string("another audience");
  }
  // Required, and must be an integer. With exp 1000 the token passes while the time is at most
  // 1059 and is expired from 1060.
  const auto exp = claims.find("exp");
  if (exp == claims.end() || !exp->is_number_integer() ||
      exp->get<std::int64_t>() + kClockSkewSeconds <= expected.nowSeconds) {
    return std::string("expired");
  }
  // Examined only when present as an integer. At time 1000 an iat of 1060 passes and 1061 is
  // refused.
  const auto iat = claims.find("iat");
  if (iat != claims.end() && iat->is_number_integer() &&
      iat->get<std::int64_t>() > expected.nowSeconds + kClockSkewSeconds) {
    return std::string("issued in the future");
  }
  if (!expected.nonce.empty() && text("nonce") != expected.nonce) {
    return std::string("another sign-in's nonce");
  }
  IdTokenClaims out;
  out.subject = text("sub");
  if (out.subject.empty()) return std::string("no subject");
  // Providers send this flag as a boolean or as the text "true". Without it the token is still
  // accepted, but the email stays empty.
  const auto verified = claims.find("email_verified");
  if (verified != claims.end() &&
      ((verified->is_boolean() && verified->get<bool>()) || *verified == "true")) {
    out.email = text("email");
  }
  out.name = text("name");
  return out;
}

}  // namespace services::google
