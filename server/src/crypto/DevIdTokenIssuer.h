#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "crypto/Es256Key.h"

namespace tintrix::server {

// Signs ES256 ID tokens for any subject, standing in for an account provider in tests and in
// the embedded backend. Its public key is trusted only when the development provider is
// enabled by configuration.
class DevIdTokenIssuer {
 public:
  static constexpr const char* kKeyId = "tintrix-dev-es256-1";

  DevIdTokenIssuer(const std::string& seed, std::string issuer);  // seed: 32 random bytes

  // `nonce` is copied into the token when not empty.
  std::string Issue(const std::string& subject, const std::string& email, const std::string& name,
                    const std::string& audience, std::int64_t nowSeconds,
                    const std::string& nonce = "") const;
  nlohmann::json PublicJwk() const { return key_.PublicJwk(kKeyId); }
  const std::string& Issuer() const { return issuer_; }
  // Before the server starts serving: the issuer may depend on the port it was given.
  void SetIssuer(std::string issuer) { issuer_ = std::move(issuer); }

  static constexpr std::int64_t kLifetimeSeconds = 3600;

 private:
  Es256Key key_;
  std::string issuer_;
};

}  // namespace tintrix::server
