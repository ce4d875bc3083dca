#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace tintrix::server {

class DevIdTokenIssuer;

// A small OpenID provider for tests and the embedded backend: authorization code flow with
// PKCE (S256 only) for one public client, loopback redirect addresses only, one-time codes,
// refresh tokens and revocation, all kept in memory. Anyone who can reach its page can sign in
// as anyone; it is meant for development only.
class DevOpenIdProvider {
 public:
  using Form = std::map<std::string, std::string>;

  // What the browser is sent: a page, or a redirect to the client.
  struct Page {
    int status = 200;
    std::string html;
  };
  struct Redirect {
    std::string location;
  };
  using BrowserAnswer = std::variant<Page, Redirect>;

  // An answer of the token or revocation endpoint.
  struct TokenAnswer {
    int status = 200;
    nlohmann::ordered_json body;
  };

  DevOpenIdProvider(const DevIdTokenIssuer& issuer, std::string clientId);

  nlohmann::ordered_json Discovery() const;
  nlohmann::ordered_json Jwks() const;
  // GET of the authorization endpoint: the sign-in page.
  BrowserAnswer AuthorizationPage(const Form& query) const;
  // The page's form: back to the client with a code, or with access_denied.
  BrowserAnswer Authorize(const Form& form, std::int64_t nowSeconds);
  TokenAnswer Token(const Form& form, std::int64_t nowSeconds);
  TokenAnswer Revoke(const Form& form);

  static constexpr std::int64_t kCodeSeconds = 120;
  static constexpr std::int64_t kRefreshSeconds = 30LL * 24 * 3600;
  static constexpr std::size_t kMaxPending = 10000;

 private:
  struct Identity {
    std::string subject;
    std::string email;
    std::string name;
  };
  struct Grant {
    std::string redirectUri;
    std::string codeChallenge;
    std::string nonce;
    std::string scope;
    Identity identity;
    std::int64_t expiresAt = 0;
  };
  struct RefreshGrant {
    Identity identity;
    std::string scope;
    std::int64_t expiresAt = 0;
  };

  // The request's problem, or "" when client, redirect address and PKCE are as required.
  std::string CheckRequest(const Form& request) const;
  TokenAnswer ExchangeCode(const Form& form, std::int64_t nowSeconds);
  TokenAnswer ExchangeRefreshToken(const Form& form, std::int64_t nowSeconds);
  TokenAnswer Tokens(const Identity& identity, const std::string& scope, const std::string& nonce,
                     const std::string& refreshToken, std::int64_t nowSeconds) const;
  void ForgetExpired(std::int64_t nowSeconds);

  const DevIdTokenIssuer& issuer_;
  std::string clientId_;
  std::mutex mutex_;
  std::map<std::string, Grant> codes_;             // by SHA-256 of the code
  std::map<std::string, RefreshGrant> refreshes_;  // by SHA-256 of the token
};

// True for http://127.0.0.1, http://[::1] and http://localhost addresses with an explicit
// port: where a native app's loopback listener waits.
bool IsLoopbackRedirect(const std::string& uri);

}  // namespace tintrix::server
