#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "crypto/Es256Key.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

struct ProviderIdentity {
  std::string subject;
  std::string email;  // empty unless the provider vouches for it
  std::string name;
  std::string nonce;  // the token's nonce claim, if any
};

// Verifies an account provider's ID token: the signature against one of the trusted keys
// (RS256 for RSA keys, ES256 for P-256 keys, chosen by the key, never by the token alone),
// the issuer, the audience and the validity period.
class IdTokenVerifier {
 public:
  IdTokenVerifier(std::string audience, std::vector<std::string> issuers);
  ~IdTokenVerifier();
  IdTokenVerifier(const IdTokenVerifier&) = delete;
  IdTokenVerifier& operator=(const IdTokenVerifier&) = delete;

  // Returns an error text for an unusable key.
  std::string AddRsaKey(const ProviderKey& key);
  // A key of a JWKS document ("kid" required). With `issuer` set, the key vouches only for
  // tokens of that issuer; otherwise for the configured issuers.
  std::string AddJwk(const nlohmann::json& jwk, std::string issuer = "");
  // Every key of {"keys": [...]}; the first problem, or "".
  std::string AddJwks(const nlohmann::json& jwks);
  // A JWKS document saved from the provider's jwks_uri.
  std::string AddJwksFile(const std::string& path);

  // The identity, or the reason the token is refused.
  std::variant<ProviderIdentity, std::string> Verify(std::string_view token,
                                                     std::int64_t nowSeconds) const;

  static constexpr std::int64_t kClockSkewSeconds = 60;

 private:
  struct Key {
    EvpPkey key;
    bool rsa = false;
    std::string issuer;  // empty: any configured issuer
  };

  std::string audience_;
  std::vector<std::string> issuers_;
  std::map<std::string, Key> keys_;
};

}  // namespace tintrix::server
