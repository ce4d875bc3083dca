#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace tintrix::server {

struct EvpPkeyFree {
  void operator()(EVP_PKEY* key) const;
};
using EvpPkey = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;

// A P-256 signing key derived from a secret seed, so every server process sharing the secrets
// file signs with the same key and publishes the same JWK.
class Es256Key {
 public:
  explicit Es256Key(std::string_view seed);  // at least 32 secret bytes

  // The JWS signature (raw r||s, 64 bytes) of `input`.
  std::string Sign(std::string_view input) const;
  // The public half as a JWK with this key id.
  nlohmann::json PublicJwk(const std::string& keyId) const;
  EVP_PKEY* get() const { return key_.get(); }

 private:
  EvpPkey key_;
  std::string x_;  // affine coordinates, 32 bytes each
  std::string y_;
};

// Public keys from JWKs: RSA (n, e) and EC P-256 (x, y); nullptr with `error` set otherwise.
EvpPkey PublicKeyFromJwk(const nlohmann::json& jwk, std::string& error);

// JWS ES256 signature check; `signature` is raw r||s.
bool VerifyEs256(EVP_PKEY* key, std::string_view input, std::string_view signature);

}  // namespace tintrix::server
