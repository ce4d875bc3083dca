#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/RateLimiter.h"
#include "crypto/AccessTokens.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

class DevIdTokenIssuer;
class DevOpenIdProvider;
class IdTokenVerifier;
class Logger;
class PasswordHasher;
class Store;
struct Request;

struct SignIn {
  std::string uid;
  std::string idToken;
  std::string refreshToken;
  std::int64_t expiresIn = 0;
  std::string provider;
  std::string email;
  std::string displayName;
  bool isNew = false;

  nlohmann::ordered_json ToJson() const;
};

// Accounts and sessions. Sign-in answers carry a short-lived access token (the idToken) and
// a refresh token; the refresh token is stored only as a hash and works once.
class AuthService {
 public:
  AuthService(Store& store, const AuthConfig& config, const AccessTokens& tokens,
              PasswordHasher& hasher, const IdTokenVerifier& google,
              const DevIdTokenIssuer* devIssuer, const Logger& logger);
  ~AuthService();

  SignIn SignInAnonymously(const std::string& address);
  // Body {"email", "password"}. Errors, checked in this order: MISSING_EMAIL, INVALID_EMAIL,
  // MISSING_PASSWORD, WEAK_PASSWORD, EMAIL_EXISTS.
  SignIn Register(const nlohmann::ordered_json& body, const std::string& address);
  // Errors, in order: MISSING_EMAIL, INVALID_EMAIL, MISSING_PASSWORD, EMAIL_NOT_FOUND,
  // INVALID_PASSWORD.
  SignIn SignInWithPassword(const nlohmann::ordered_json& body, const std::string& address);
  // Body {"provider": "google", "idToken", "nonce"?}; a given nonce must be the token's.
  // "facebook" is a provider of its own, refused while none is configured.
  SignIn SignInWithProvider(const nlohmann::ordered_json& body, const std::string& address);
  SignIn Refresh(const nlohmann::ordered_json& body);
  void SignOut(const nlohmann::ordered_json& body);

  // The caller's verified access token; ApiError 401 otherwise.
  AccessClaims Authenticate(const Request& request) const;
  std::optional<AccessClaims> AuthenticateIfPresent(const Request& request) const;

  nlohmann::ordered_json Account(const std::string& uid);
  void DeleteAccount(const std::string& uid);

  // The development provider: a signed ID token for the given subject.
  nlohmann::ordered_json IssueDevIdToken(const nlohmann::ordered_json& body) const;
  bool DevProviderEnabled() const { return devIssuer_ != nullptr; }
  // The development OpenID provider, or nullptr when it is off.
  DevOpenIdProvider* DevProvider() const { return devProvider_.get(); }

  void DeleteExpiredSessions();

 private:
  SignIn StartSession(const std::string& uid, const std::string& provider, const std::string& email,
                      const std::string& displayName, bool isNew);
  void Throttle(const std::string& address, const std::string& email);

  Store& store_;
  AuthConfig config_;
  const AccessTokens& tokens_;
  PasswordHasher& hasher_;
  const IdTokenVerifier& google_;
  const DevIdTokenIssuer* devIssuer_;
  std::unique_ptr<DevOpenIdProvider> devProvider_;
  const Logger& logger_;
  RateLimiter perAddress_;
  RateLimiter perEmail_;
};

}  // namespace tintrix::server
