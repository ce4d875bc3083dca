#include "crypto/DevIdTokenIssuer.h"

#include <sodium.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "crypto/Base64Url.h"
#include "crypto/Jwt.h"

namespace tintrix::server {

DevIdTokenIssuer::DevIdTokenIssuer(const std::string& seed, std::string issuer)
    : secretKey_(crypto_sign_SECRETKEYBYTES, '\0'),
      publicKey_(crypto_sign_PUBLICKEYBYTES, '\0'),
      issuer_(std::move(issuer)) {
  if (seed.size() != crypto_sign_SEEDBYTES) throw std::invalid_argument("bad signing seed");
  crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(publicKey_.data()),
                           reinterpret_cast<unsigned char*>(secretKey_.data()),
                           reinterpret_cast<const unsigned char*>(seed.data()));
}

DevIdTokenIssuer::~DevIdTokenIssuer() {
  sodium_memzero(secretKey_.data(), secretKey_.size());
}

std::string DevIdTokenIssuer::Issue(const std::string& subject, const std::string& email,
                                    const std::string& name, const std::string& audience,
                                    std::int64_t nowSeconds) const {
  const nlohmann::json header = {{"alg", "EdDSA"}, {"typ", "JWT"}, {"kid", kKeyId}};
  nlohmann::json payload = {{"iss", issuer_},
                            {"aud", audience},
                            {"sub", subject},
                            {"iat", nowSeconds},
                            {"exp", nowSeconds + 3600}};
  if (!email.empty()) {
    payload["email"] = email;
    payload["email_verified"] = true;
  }
  if (!name.empty()) payload["name"] = name;
  const std::string input = Jwt::SigningInput(header, payload);
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                       reinterpret_cast<const unsigned char*>(secretKey_.data()));
  return input + "." + Base64UrlEncode(signature);
}

}  // namespace tintrix::server
