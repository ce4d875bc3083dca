#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <variant>

namespace services::google {

// One OpenID provider and this game's registration with it.
struct ProviderSettings {
  std::string issuer;    // its discovery document is issuer + "/.well-known/openid-configuration"
  std::string clientId;  // the audience of the ID tokens
  std::string clientSecret;  // only for providers that want one from installed apps; often empty
  std::string scope = "openid profile";
};

// A verified sign-in: the ID token has passed signature (the provider's JWKS), issuer, audience,
// expiry and nonce checks.
struct ProviderUser {
  std::string subject;
  std::string email;
  std::string name;
  std::string idToken;
  std::string refreshToken;  // empty when the provider gave none
};

struct FlowFailure {
  enum class Kind { Canceled, Network, Failed, Configuration };
  Kind kind = Kind::Failed;
  std::string message;
};

using FlowResult = std::variant<ProviderUser, FlowFailure>;

// Blocking calls, for a worker thread. They speak only to the provider's https (or loopback)
// addresses, with certificates and host names verified.
class OpenIdClient {
 public:
  explicit OpenIdClient(ProviderSettings settings) : settings_(std::move(settings)) {}

  // The native-app flow: discovery, PKCE (S256), state and nonce; `openBrowser` gets the
  // authorization address; the loopback listener takes the redirect; the code is exchanged.
  FlowResult SignInThroughBrowser(const std::function<void(const std::string&)>& openBrowser,
                                  std::chrono::steady_clock::time_point deadline,
                                  const std::function<bool()>& stopRequested) const;
  // A fresh ID token for a kept refresh token.
  FlowResult SignInWithRefreshToken(const std::string& refreshToken) const;
  // Revokes at the provider's revocation endpoint; "" on success or when it has none.
  std::string Revoke(const std::string& token) const;

  // Once per process, before any other use, on one thread.
  static void InitializeLibrary();

 private:
  ProviderSettings settings_;
};

}  // namespace services::google
