#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tintrix::server {

struct AccessClaims {
  std::string uid;
  std::string sessionId;
  std::int64_t expiresAt = 0;  // Unix seconds
};

enum class TokenFailure { None, Invalid, Expired };

struct VerifiedAccess {
  std::optional<AccessClaims> claims;
  TokenFailure failure = TokenFailure::None;
};

// Short-lived access tokens: HS256 JWTs signed with the server's token key.
class AccessTokens {
 public:
  static constexpr const char* kIssuer = "tintrix-server";

  AccessTokens(std::string key, std::int64_t lifetimeSeconds);

  std::string Issue(const std::string& uid, const std::string& sessionId,
                    std::int64_t nowSeconds) const;
  VerifiedAccess Verify(std::string_view token, std::int64_t nowSeconds) const;
  std::int64_t LifetimeSeconds() const { return lifetime_; }

  // HMAC-SHA256 of `input` under `key` (32 bytes).
  static std::string Sign(std::string_view key, std::string_view input);

 private:
  std::string key_;
  std::int64_t lifetime_;
};

}  // namespace tintrix::server
