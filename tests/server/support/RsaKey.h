#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace tintrix::server::testing {

// A fresh RSA-2048 key pair standing in for one of an account provider's signing keys.
class RsaKey {
 public:
  RsaKey();
  ~RsaKey();
  RsaKey(const RsaKey&) = delete;
  RsaKey& operator=(const RsaKey&) = delete;

  std::string PublicPem() const;
  // The public key as a JWK, the form providers publish at their jwks_uri.
  nlohmann::json PublicJwk(const std::string& keyId) const;
  // An RS256 JWT of header and payload.
  std::string Sign(const nlohmann::json& header, const nlohmann::json& payload) const;

 private:
  struct Free {
    void operator()(EVP_PKEY* key) const;
  };
  std::unique_ptr<EVP_PKEY, Free> key_;
};

}  // namespace tintrix::server::testing
