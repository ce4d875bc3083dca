#include "crypto/IdTokenVerifier.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sodium.h>

#include <algorithm>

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

void IdTokenVerifier::PkeyFree::operator()(EVP_PKEY* key) const {
  EVP_PKEY_free(key);
}

IdTokenVerifier::IdTokenVerifier(std::string audience, std::vector<std::string> issuers)
    : audience_(std::move(audience)), issuers_(std::move(issuers)) {}

IdTokenVerifier::~IdTokenVerifier() = default;

std::string IdTokenVerifier::AddRsaKey(const ProviderKey& key) {
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(ReadPublicKey(key.pem));
  if (!pkey) return "key \"" + key.id + "\" is not a PEM public key or certificate";
  if (EVP_PKEY_get_base_id(pkey.get()) != EVP_PKEY_RSA) {
    return "key \"" + key.id + "\" is not an RSA key";
  }
  if (EVP_PKEY_get_bits(pkey.get()) < 2048)
    return "key \"" + key.id + "\" is shorter than 2048 bits";
  Key entry;
  entry.rsa = std::move(pkey);
  keys_[key.id] = std::move(entry);
  return {};
}

void IdTokenVerifier::AddEd25519Key(const std::string& id, const std::string& publicKey,
                                    std::string issuer) {
  Key entry;
  entry.ed25519 = publicKey;
  entry.issuer = std::move(issuer);
  keys_[id] = std::move(entry);
}

std::variant<ProviderIdentity, std::string> IdTokenVerifier::Verify(std::string_view token,
                                                                    std::int64_t nowSeconds) const {
  if (audience_.empty()) return std::string("no audience is configured for this provider");
  const auto jwt = Jwt::Parse(token);
  if (!jwt) return std::string("not a well-formed JWT");
  const std::string alg = Jwt::Text(jwt->header, "alg");
  const auto kid = jwt->header.find("kid");
  if (kid == jwt->header.end() || !kid->is_string()) return std::string("the token names no key");
  const auto key = keys_.find(kid->get<std::string>());
  if (key == keys_.end()) return std::string("the token's key is not trusted");
  const Key& trusted = key->second;
  if (trusted.rsa) {
    if (alg != "RS256") return std::string("algorithm does not match the key");
    if (!VerifyRs256(trusted.rsa.get(), jwt->signingInput, jwt->signature)) {
      return std::string("bad signature");
    }
  } else {
    if (alg != "EdDSA") return std::string("algorithm does not match the key");
    if (jwt->signature.size() != crypto_sign_BYTES ||
        crypto_sign_verify_detached(
            reinterpret_cast<const unsigned char*>(jwt->signature.data()),
            reinterpret_cast<const unsigned char*>(jwt->signingInput.data()),
            jwt->signingInput.size(),
            reinterpret_cast<const unsigned char*>(trusted.ed25519.data())) != 0) {
      return std::string("bad signature");
    }
  }
  const auto& claims = jwt->payload;
  const std::string iss = Jwt::Text(claims, "iss");
  const bool issuerOk = trusted.rsa
                            ? std::find(issuers_.begin(), issuers_.end(), iss) != issuers_.end()
                            : iss == trusted.issuer;
  if (!issuerOk) return std::string("untrusted issuer");
  const auto aud = claims.find("aud");
  if (aud == claims.end() || !AudienceMatches(*aud, audience_)) {
    return std::string("the token is for another audience");
  }
  const auto exp = claims.find("exp");
  if (exp == claims.end() || !exp->is_number_integer()) return std::string("no expiry");
  if (exp->get<std::int64_t>() + kClockSkewSeconds <= nowSeconds) return std::string("expired");
  const auto iat = claims.find("iat");
  if (iat != claims.end() && iat->is_number_integer() &&
      iat->get<std::int64_t>() > nowSeconds + kClockSkewSeconds) {
    return std::string("issued in the future");
  }
  const auto sub = claims.find("sub");
  if (sub == claims.end() || !sub->is_string() || sub->get<std::string>().empty() ||
      sub->get<std::string>().size() > 255) {
    return std::string("no subject");
  }
  ProviderIdentity identity;
  identity.subject = sub->get<std::string>();
  const auto verified = claims.find("email_verified");
  const bool emailVerified = verified != claims.end() &&
                             ((verified->is_boolean() && verified->get<bool>()) ||
                              (verified->is_string() && verified->get<std::string>() == "true"));
  if (emailVerified) identity.email = Jwt::Text(claims, "email");
  identity.name = Jwt::Text(claims, "name");
  return identity;
}

}  // namespace tintrix::server
