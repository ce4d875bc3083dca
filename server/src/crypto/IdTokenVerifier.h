#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tintrix/server/Config.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace tintrix::server {

struct ProviderIdentity {
  std::string subject;
  std::string email;  // empty unless the provider vouches for it
  std::string name;
};

// Verifies an account provider's ID token: the signature against one of the configured keys
// (RS256 for RSA keys, EdDSA for Ed25519 keys, chosen by the key, never by the token alone),
// the issuer, the audience and the validity period.
class IdTokenVerifier {
 public:
  IdTokenVerifier(std::string audience, std::vector<std::string> issuers);
  ~IdTokenVerifier();
  IdTokenVerifier(const IdTokenVerifier&) = delete;
  IdTokenVerifier& operator=(const IdTokenVerifier&) = delete;

  // Returns an error text for an unusable key.
  std::string AddRsaKey(const ProviderKey& key);
  void AddEd25519Key(const std::string& id, const std::string& publicKey, std::string issuer);

  // The identity, or the reason the token is refused.
  std::variant<ProviderIdentity, std::string> Verify(std::string_view token,
                                                     std::int64_t nowSeconds) const;

  static constexpr std::int64_t kClockSkewSeconds = 60;

 private:
  struct PkeyFree {
    void operator()(EVP_PKEY* key) const;
  };
  struct Key {
    std::unique_ptr<EVP_PKEY, PkeyFree> rsa;
    std::string ed25519;  // raw 32-byte public key
    std::string issuer;   // Ed25519 keys belong to one issuer
  };

  std::string audience_;
  std::vector<std::string> issuers_;
  std::map<std::string, Key> keys_;
};

}  // namespace tintrix::server
