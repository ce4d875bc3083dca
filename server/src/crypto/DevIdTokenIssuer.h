#pragma once

#include <cstdint>
#include <string>

namespace tintrix::server {

// Signs EdDSA ID tokens for any subject, standing in for an account provider in tests and in
// the embedded backend. Its public key is trusted only when the development provider is
// enabled by configuration.
class DevIdTokenIssuer {
 public:
  static constexpr const char* kKeyId = "tintrix-dev-1";

  DevIdTokenIssuer(const std::string& seed, std::string issuer);  // seed: 32 random bytes
  ~DevIdTokenIssuer();
  DevIdTokenIssuer(const DevIdTokenIssuer&) = delete;
  DevIdTokenIssuer& operator=(const DevIdTokenIssuer&) = delete;

  std::string Issue(const std::string& subject, const std::string& email, const std::string& name,
                    const std::string& audience, std::int64_t nowSeconds) const;
  const std::string& PublicKey() const { return publicKey_; }
  const std::string& Issuer() const { return issuer_; }

 private:
  std::string secretKey_;
  std::string publicKey_;
  std::string issuer_;
};

}  // namespace tintrix::server
