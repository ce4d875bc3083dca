/*
 * Checks ID tokens from account providers against a set of trusted public keys. The Add methods
 * fill keys_, indexed by key id, from PEM text or JWKs and return an empty string on success or a
 * message on failure. Verify() finds the key the token names, checks algorithm and signature, and
 * only then weighs the claims, returning either the identity or the reason for refusal. It reads
 * keys_ without locking, so keys have to be in place before concurrent use.
 */
#include "crypto/IdTokenVerifier.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "crypto/Jwt.h"

namespace tintrix::server {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Returns a key the caller owns, or null; from a certificate only the public key is kept.
EVP_PKEY* ReadPublicKey(const std::string& pem) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return nullptr;
  if (pem.find("CERTIFICATE") != std::string::npos) {
    std::unique_ptr<X509, X509Free> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    return cert ? X509_get_pubkey(cert.get()) : nullptr;
  }
  return PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
}

bool VerifyRs256(EVP_PKEY* key, const std::string& input, const std::string& signature) {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) != 1) {
    return false;
  }
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                          signature.size(), reinterpret_cast<const unsigned char*>(input.data()),
                          input.size()) == 1;
}

// aud may be one string or an array; in an array one exact match is enough and non-string entries
// are skipped.
bool AudienceMatches(const nlohmann::json& aud, const std::string& audience) {
  if (aud.is_string()) return aud.get<std::string>() == audience;
  if (aud.is_array()) {
    return std::any_of(aud.begin(), aud.end(), [&](const nlohmann::json& one) {
      return one.is_string() && one.get<std::string>() == audience;
    });
  }
  return false;
}

}  // namespace

IdTokenVerifier::IdTokenVerifier(std::string audience, std::vector<std::string> issuers)
    : audience_(std::move(audience)), issuers_(std::move(issuers)) {}

IdTokenVerifier::~IdTokenVerifier() = default;

std::string IdTokenVerifier::AddRsaKey(const ProviderKey& key) {
  EvpPkey pkey(ReadPublicKey(key.pem));
  if (!pkey) return "key \"" + key.id + "\" is not a PEM public key or certificate";
  if (EVP_PKEY_get_base_id(pkey.get()) != EVP_PKEY_RSA) {
    return "key \"" + key.id + "\" is not an RSA key";
  }
  if (EVP_PKEY_get_bits(pkey.get()) < 2048)
    return "key \"" + key.id + "\" is shorter than 2048 bits";
  // The empty issuer ties the key to no single provider; Verify() then accepts whatever issuers_
  // lists. An id already present is replaced.
  keys_[key.id] = Key{std::move(pkey), true, ""};
  return {};
}

std::string IdTokenVerifier::AddJwk(const nlohmann::json& jwk, std::string issuer) {
  if (!jwk.is_object() || !jwk.contains("kid") || !jwk["kid"].is_string()) {
    return "a JWK without \"kid\"";
  }
  const std::string id = jwk["kid"].get<std::string>();
  // Skipping counts as success, so an encryption key in a set does not stop AddJwks().
  if (jwk.contains("use") && jwk["use"] != "sig") return {};  // not a signing key: skipped
  std::string error;
  EvpPkey pkey = PublicKeyFromJwk(jwk, error);
  if (!pkey) return "key \"" + id + "\": " + error;
  const bool rsa = EVP_PKEY_get_base_id(pkey.get()) == EVP_PKEY_RSA;
  if (rsa && EVP_PKEY_get_bits(pkey.get()) < 2048) {
    return "key \"" + id + "\" is shorter than 2048 bits";
  }
  keys_[id] = Key{std::move(pkey), rsa, std::move(issuer)};
  return {};
}

std::string IdTokenVerifier::AddJwks(const nlohmann::json& jwks) {
  if (!jwks.is_object() || !jwks.contains("keys") || !jwks["keys"].is_array()) {
    return "not a JWKS document ({\"keys\": [...]})";
  }
  // Stops at the first unusable key and returns its message; keys added before it stay registered.
  for (const auto& jwk : jwks["keys"]) {
    if (std::string problem = AddJwk(jwk); !problem.empty()) return problem;
  }
  return {};
}

std::string IdTokenVerifier::AddJwksFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return "cannot read " + path;
  std::stringstream text;
  text << in.rdbuf();
  // The false argument turns off exceptions, so bad JSON arrives as a discarded value.
  const auto jwks = nlohmann::json::parse(text.str(), nullptr, false);
  if (jwks.is_discarded()) return path + " is not JSON";
  return AddJwks(jwks);
}

std::variant<ProviderIdentity, std::string> IdTokenVerifier::Verify(std::string_view token,
                                                                    std::int64_t nowSeconds) const {
  // Refused up front: an empty audience_ would otherwise match a token whose aud is an empty
  // string.
  if (audience_.empty()) return std::string("no audience is configured for this provider");
  const auto jwt = Jwt::Parse(token);
  if (!jwt) return std::string("not a well-formed JWT");
  const std::string alg = Jwt::Text(jwt->header, "alg");
  const auto kid = jwt->header.find("kid");
  if (kid == jwt->header.end() || !kid->is_string()) return std::string("the token names no key");
  const auto key = keys_.find(kid->get<std::string>());
  if (key == keys_.end()) return std::string("the token's key is not trusted");
  const Key& trusted = key->second;
  // The stored key decides the algorithm, and the token's alg has to agree, so a token cannot
  // choose how it is checked.
  if (alg != (trusted.rsa ? "RS256" : "ES256")) {
    return std::string("algorithm does not match the key");
  }
  const bool signatureOk = trusted.rsa
                               ? VerifyRs256(trusted.key.get(), jwt->signingInput, jwt->signature)
                               : VerifyEs256(trusted.key.get(), jwt->signingInput, jwt->signature);
  if (!signatureOk) return std::string("bad signature");
  const auto& claims = jwt->payload;
  const std::string iss = Jwt::Text(claims, "iss");
  // A key added with its own issuer vouches for that one alone, even if issuers_ lists others.
  const bool issuerOk = trusted.issuer.empty()
                            ? std::find(issuers_.begin(), issuers_.end(), iss) != issuers_.end()
                            : iss == trusted.issuer;
  if (!issuerOk) return std::string("untrusted issuer");
  const auto aud = claims.find("aud");
  if (aud == claims.end() || !AudienceMatches(*aud, audience_)) {
    return std::string("the token is for another audience");
  }
  const auto exp = claims.find("exp");
  if (exp == claims.end() || !exp->is_number_integer()) return std::string("no expiry");
  // The skew allows for clocks that differ: if it were 60 seconds, exp 1000 would still pass at
  // 1059 and be expired at 1060.
  if (exp->get<std::int64_t>() + kClockSkewSeconds <= nowSeconds) return std::string("expired");
  const auto iat = claims.find("iat");
  // iat is optional; one that is absent or not an integer is not held against the token.
  if (iat != claims.end() && iat->is_number_integer() &&
      iat->get<std::int64_t>() > nowSeconds + kClockSkewSeconds) {
    return std::string("issued in the future");
  }
  const auto sub = claims.find("sub");
  // The subject becomes the identity, so it has to be a string of 1 to 255 bytes.
  if (sub == claims.end() || !sub->is_string() || sub->get<std::string>().empty() ||
      sub->get<std::string>().size() > 255) {
    return std::string("no subject");
  }
  ProviderIdentity identity;
  identity.subject = sub->get<std::string>();
  const auto verified = claims.find("email_verified");
  // Accepts the boolean true and the string "true"; otherwise the email is left unset while the
  // token still passes.
  const bool emailVerified = verified != claims.end() &&
                             ((verified->is_boolean() && verified->get<bool>()) ||
                              (verified->is_string() && verified->get<std::string>() == "true"));
  if (emailVerified) identity.email = Jwt::Text(claims, "email");
  identity.name = Jwt::Text(claims, "name");
  identity.nonce = Jwt::Text(claims, "nonce");
  return identity;
}

}  // namespace tintrix::server
