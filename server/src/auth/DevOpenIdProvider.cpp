/*
 * Runs the OpenID Connect authorization code flow in memory. AuthorizationPage checks the query
 * and carries its parameters in hidden form fields; Authorize takes that form back, checks it
 * again and stores a Grant under the hash of a new code; Token then trades the code, or later a
 * refresh token, for an ID token obtained from issuer_. Pending codes and refresh tokens live in
 * two maps guarded by mutex_, which the token and revocation calls share with Authorize. The time
 * is passed in by the caller, so expiry follows that clock alone.
 */
#include "auth/DevOpenIdProvider.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <regex>

#include "auth/EmailRules.h"
#include "crypto/Base64Url.h"
#include "crypto/DevIdTokenIssuer.h"
#include "crypto/Random.h"

namespace tintrix::server {
namespace {

// A missing field and an empty one look the same to callers, so required fields are tested by
// their expected value, their length or their being non-empty.
std::string Get(const DevOpenIdProvider::Form& form, const char* name) {
  const auto found = form.find(name);
  return found == form.end() ? std::string() : found->second;
}

// Both quote marks are escaped along with the markup characters, so the result can stand inside a
// quoted attribute as well as in running text. The input is read once, so the ampersand of an
// entity just written is not escaped a second time.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Leaves the unreserved URL characters as they are and writes each other byte as a percent sign
// and two hex digits: a space (0x20) becomes %20, and the two UTF-8 bytes C3 A9 become %C3%A9.
std::string UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The byte has to be unsigned: isalnum is undefined for most negative values, and a negative c
  // >> 4 would index before the start of the hex table.
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The client's redirect address with the answer's parameters added.
std::string WithParameters(const std::string& uri,
                           const std::vector<std::pair<std::string, std::string>>& parameters) {
  std::string out = uri;
  // An address that already has a query is extended, not given a second question mark: /cb?x=1
  // with code abc becomes /cb?x=1&code=abc. Appending at the very end works because
  // IsLoopbackRedirect refuses addresses with a fragment.
  char separator = uri.find('?') == std::string::npos ? '?' : '&';
  for (const auto& [name, value] : parameters) {
    // Empty values are left out, so a request that had no state gets none back.
    if (value.empty()) continue;
    out += separator;
    out += name + "=" + UrlEncode(value);
    separator = '&';
  }
  return out;
}

// The PKCE transformation: the raw digest, not its hex form, is encoded. 32 digest bytes make 43
// base64url characters without padding, which is the challenge length that AuthorizationPage and
// Authorize insist on.
std::string S256(const std::string& verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  // The length is given explicitly because the digest may contain zero bytes, which would end a C
  // string early.
  return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

// regex_match has to cover the whole text, so 42 or 129 characters, or one character outside the
// set, make the verifier unusable.
bool IsCodeVerifier(const std::string& text) {
  static const std::regex pattern("[A-Za-z0-9._~-]{43,128}");
  return std::regex_match(text, pattern);
}

DevOpenIdProvider::TokenAnswer OAuthError(const char* error, const std::string& description) {
  nlohmann::ordered_json body;
  body["error"] = error;
  body["error_description"] = description;
  return {400, body};
}

// Used where the answer must stay in the browser instead of going to the redirect address. The
// problem text is escaped here, so callers pass it plain.
DevOpenIdProvider::Page ErrorPage(const std::string& problem) {
  return {400,
          "<!doctype html><meta charset=\"utf-8\"><title>Sign-in request refused</title>"
          "<h1>Sign-in request refused</h1><p>" +
              HtmlEscape(problem) + "</p>"};
}

constexpr const char* kPageStyle =
    "body{font-family:sans-serif;max-width:32em;margin:3em auto;padding:0 1em;color:#1e2a44}"
    ".warn{background:#fff3cd;border:1px solid #e0c060;padding:.8em}"
    "label{display:block;margin:.8em 0}input[type=text],input[type=email]{width:100%;"
    "padding:.4em}button{margin:1em .5em 0 0;padding:.5em 1.2em}";

}  // namespace

// The whole address has to match, so nothing can stand between the host and its port, and only a
// slash or the end may follow the port digits; a longer host name that merely begins with
// localhost fails. The length is tested first because std::regex can recurse deeply on long input.
bool IsLoopbackRedirect(const std::string& uri) {
  static const std::regex pattern(
      R"(http://(127\.0\.0\.1|\[::1\]|localhost):[0-9]{1,5}(/[^#\s]*)?)");
  return uri.size() <= 2048 && std::regex_match(uri, pattern);
}

// The issuer is kept by reference and must outlive the provider.
DevOpenIdProvider::DevOpenIdProvider(const DevIdTokenIssuer& issuer, std::string clientId)
    : issuer_(issuer), clientId_(std::move(clientId)) {}

// Advertises what the other methods accept, so a change to the grant types, the challenge method
// or the response type there has to be repeated here. The endpoint addresses are built from the
// issuer, whose path must therefore be the one the routes are registered under.
nlohmann::ordered_json DevOpenIdProvider::Discovery() const {
  const std::string& base = issuer_.Issuer();
  nlohmann::ordered_json out;
  out["issuer"] = base;
  out["authorization_endpoint"] = base + "/authorize";
  out["token_endpoint"] = base + "/token";
  out["jwks_uri"] = base + "/jwks";
  out["revocation_endpoint"] = base + "/revoke";
  // A braced list of strings becomes a JSON array even when it holds one element, and clients
  // expect arrays for these members.
  out["response_types_supported"] = {"code"};
  out["subject_types_supported"] = {"public"};
  out["id_token_signing_alg_values_supported"] = {"ES256"};
  out["scopes_supported"] = {"openid", "email", "profile"};
  out["token_endpoint_auth_methods_supported"] = {"none"};
  out["grant_types_supported"] = {"authorization_code", "refresh_token"};
  out["code_challenge_methods_supported"] = {"S256"};
  out["claims_supported"] = {"iss", "aud", "sub", "iat", "exp", "nonce", "email", "email_verified",
                             "name"};
  return out;
}

nlohmann::ordered_json DevOpenIdProvider::Jwks() const {
  nlohmann::ordered_json out;
  // array() is spelled out because a braced list around a single JSON value can be taken as a copy
  // of that value, while a key set needs an array even for one key.
  out["keys"] = nlohmann::ordered_json::array({issuer_.PublicJwk()});
  return out;
}

// Looks at the client and the redirect address only. The PKCE fields are left to the two callers,
// because by then the redirect address is accepted and the failure can be reported to the client
// through it.
std::string DevOpenIdProvider::CheckRequest(const Form& request) const {
  if (Get(request, "client_id") != clientId_) return "unknown client_id";
  if (!IsLoopbackRedirect(Get(request, "redirect_uri"))) {
    return "redirect_uri must be a loopback address (http://127.0.0.1:PORT/...)";
  }
  return {};
}

// Stores nothing: the request travels through the page and comes back with the form, so a page
// that is opened and abandoned takes no place in codes_.
DevOpenIdProvider::BrowserAnswer DevOpenIdProvider::AuthorizationPage(const Form& query) const {
  // Client and redirect address are checked first: until both are known good, nothing may be
  // sent back to the redirect address.
  if (const std::string problem = CheckRequest(query); !problem.empty()) return ErrorPage(problem);
  const std::string redirectUri = Get(query, "redirect_uri");
  // Reports a refusal to the client by redirect and echoes its state, by which the client can
  // match the answer to its request. Call it only after CheckRequest has passed.
  auto refuse = [&](const char* error, const char* description) -> BrowserAnswer {
    return Redirect{WithParameters(
        redirectUri,
        {{"error", error}, {"error_description", description}, {"state", Get(query, "state")}})};
  };
  if (Get(query, "response_type") != "code") {
    return refuse("unsupported_response_type", "only response_type=code is offered");
  }
  const std::string scope = Get(query, "scope");
  if (scope.find("openid") == std::string::npos) {
    return refuse("invalid_scope", "the openid scope is required");
  }
  if (Get(query, "code_challenge_method") != "S256" || Get(query, "code_challenge").size() != 43) {
    return refuse("invalid_request", "PKCE with code_challenge_method=S256 is required");
  }
  std::string hidden;
  // Whatever Authorize needs from the original request must be in this list. Without nonce, for
  // example, the Grant would hold an empty one and the ID token could not be tied to the client's
  // request.
  for (const char* name : {"client_id", "redirect_uri", "state", "nonce", "scope", "code_challenge",
                           "code_challenge_method"}) {
    hidden += std::string("<input type=\"hidden\" name=\"") + name + "\" value=\"" +
              HtmlEscape(Get(query, name)) + "\">";
  }
  std::string html =
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>Development sign-in (not Google)</title><style>";
  html += kPageStyle;
  // The form's action is relative, so the browser posts to the same path the page was loaded from,
  // whatever public address the server has.
  html +=
      "</style></head><body><h1>Development sign-in</h1>"
      "<p class=\"warn\">This is the Tintrix backend's development stand-in for an account "
      "provider. It is not Google and checks no password: choose any identity to sign in "
      "with.</p>"
      "<form method=\"post\" action=\"authorize\">";
  html += hidden;
  html +=
      "<label>Account id <input type=\"text\" name=\"subject\" value=\"dev-tester\" "
      "required maxlength=\"255\"></label>"
      "<label>Name <input type=\"text\" name=\"name\" value=\"Dev Tester\" maxlength=\"255\">"
      "</label>"
      "<label>E-mail <input type=\"email\" name=\"email\" value=\"dev-tester@example.com\">"
      "</label>"
      "<button type=\"submit\" name=\"decision\" value=\"allow\">Sign in</button>"
      "<button type=\"submit\" name=\"decision\" value=\"deny\">Cancel</button>"
      "</form></body></html>";
  return Page{200, html};
}

// The posted fields come from the browser and need not equal what the page was given, so the
// client, the redirect address and the challenge are checked afresh before a code is issued.
DevOpenIdProvider::BrowserAnswer DevOpenIdProvider::Authorize(const Form& form,
                                                              std::int64_t nowSeconds) {
  if (const std::string problem = CheckRequest(form); !problem.empty()) return ErrorPage(problem);
  const std::string redirectUri = Get(form, "redirect_uri");
  const std::string state = Get(form, "state");
  // Anything but "allow" counts as a refusal, including a form without a decision.
  if (Get(form, "decision") != "allow") {
    return Redirect{WithParameters(redirectUri, {{"error", "access_denied"}, {"state", state}})};
  }
  const std::string challenge = Get(form, "code_challenge");
  if (Get(form, "code_challenge_method") != "S256" || challenge.size() != 43) {
    return Redirect{WithParameters(redirectUri, {{"error", "invalid_request"}, {"state", state}})};
  }
  // Only the subject is required; an empty name or e-mail passes. A bad value gets an error page
  // and not a redirect, so the client's request is not ended by a typing mistake.
  Identity identity{Get(form, "subject"), Get(form, "email"), Get(form, "name")};
  if (identity.subject.empty() || identity.subject.size() > 255 ||
      !IsPrintableUtf8(identity.subject) || identity.name.size() > 255 ||
      !IsPrintableUtf8(identity.name) ||
      (!identity.email.empty() && !IsValidEmail(identity.email))) {
    return ErrorPage("the account id (1 to 255 characters), name or e-mail is not usable");
  }
  // The code itself goes only into the redirect. The map holds its hash, and ExchangeCode hashes
  // what it receives to find the entry.
  const std::string code = RandomToken(32);
  {
    std::lock_guard lock(mutex_);
    // Expired entries go first so that they do not count towards kMaxPending, which bounds the
    // memory that unfinished sign-ins can take.
    ForgetExpired(nowSeconds);
    if (codes_.size() >= kMaxPending) return ErrorPage("too many sign-ins are waiting");
    // The fields are filled by position, and several neighbours are strings, so a changed order in
    // Grant would still compile but mix them up. A code issued at second 1000 gets expiresAt 1120.
    codes_[Sha256Hex(code)] = Grant{redirectUri,        challenge, Get(form, "nonce"),
                                    Get(form, "scope"), identity,  nowSeconds + kCodeSeconds};
  }
  return Redirect{WithParameters(redirectUri, {{"code", code}, {"state", state}})};
}

// The client is checked before the grant is looked up, so a request with the wrong client_id does
// not use up a code.
DevOpenIdProvider::TokenAnswer DevOpenIdProvider::Token(const Form& form, std::int64_t nowSeconds) {
  if (Get(form, "client_id") != clientId_) return OAuthError("invalid_client", "unknown client");
  const std::string grantType = Get(form, "grant_type");
  if (grantType == "authorization_code") return ExchangeCode(form, nowSeconds);
  if (grantType == "refresh_token") return ExchangeRefreshToken(form, nowSeconds);
  return OAuthError("unsupported_grant_type", "authorization_code or refresh_token");
}

// Takes the grant out of the map under the lock, then checks it on a local copy with the lock
// released. A failed check does not put the grant back; the user has to sign in again.
DevOpenIdProvider::TokenAnswer DevOpenIdProvider::ExchangeCode(const Form& form,
                                                               std::int64_t nowSeconds) {
  Grant grant;
  {
    // A code is spent by its first exchange, good or bad.
    std::lock_guard lock(mutex_);
    // Finding and erasing happen under one lock, so of two simultaneous exchanges of the same code
    // only one gets the grant.
    const auto found = codes_.find(Sha256Hex(Get(form, "code")));
    if (found == codes_.end()) {
      return OAuthError("invalid_grant", "unknown, used or expired code");
    }
    grant = std::move(found->second);
    codes_.erase(found);
  }
  // ForgetExpired runs only when something new is stored, so an outdated grant can still be found
  // here. The expiry second itself is already too late: a code with expiresAt 1120 fails at 1120.
  if (grant.expiresAt <= nowSeconds) return OAuthError("invalid_grant", "the code has expired");
  // The two addresses are compared as plain strings, so even an added trailing slash is a
  // mismatch.
  if (Get(form, "redirect_uri") != grant.redirectUri) {
    return OAuthError("invalid_grant", "redirect_uri differs from the authorization request");
  }
  const std::string verifier = Get(form, "code_verifier");
  // Hashing the verifier must give the challenge stored at sign-in, which shows that the caller is
  // the one who began the flow and not someone who merely saw the code.
  if (!IsCodeVerifier(verifier) || !SecureEquals(S256(verifier), grant.codeChallenge)) {
    return OAuthError("invalid_grant", "code_verifier does not match the code challenge");
  }
  const std::string refreshToken = RandomToken(32);
  {
    std::lock_guard lock(mutex_);
    ForgetExpired(nowSeconds);
    if (refreshes_.size() < kMaxPending) {
      refreshes_[Sha256Hex(refreshToken)] =
          RefreshGrant{grant.identity, grant.scope, nowSeconds + kRefreshSeconds};
    }
  }
  return Tokens(grant.identity, grant.scope, grant.nonce, refreshToken, nowSeconds);
}

// The refresh token is not replaced: it serves until its 30 days from issue are over or Revoke
// removes it, and using it does not extend that time. The grant is therefore copied, not moved,
// out of the map.
DevOpenIdProvider::TokenAnswer DevOpenIdProvider::ExchangeRefreshToken(const Form& form,
                                                                       std::int64_t nowSeconds) {
  RefreshGrant grant;
  {
    std::lock_guard lock(mutex_);
    const auto found = refreshes_.find(Sha256Hex(Get(form, "refresh_token")));
    if (found == refreshes_.end() || found->second.expiresAt <= nowSeconds) {
      return OAuthError("invalid_grant", "unknown, revoked or expired refresh token");
    }
    grant = found->second;
  }
  // The empty nonce and refresh token mean that the answer has no refresh_token member, and the
  // client goes on using the one it has.
  return Tokens(grant.identity, grant.scope, "", "", nowSeconds);
}

// Builds the successful answer for both grant types. It touches neither map, so it is called
// without the lock. The access token is random and is not recorded in the provider; the identity
// travels in the ID token.
DevOpenIdProvider::TokenAnswer DevOpenIdProvider::Tokens(const Identity& identity,
                                                         const std::string& scope,
                                                         const std::string& nonce,
                                                         const std::string& refreshToken,
                                                         std::int64_t nowSeconds) const {
  // The e-mail is vouched for only when the client asked for it.
  const bool email = scope.find("email") != std::string::npos;
  nlohmann::ordered_json body;
  body["access_token"] = RandomToken(32);
  body["token_type"] = "Bearer";
  body["expires_in"] = DevIdTokenIssuer::kLifetimeSeconds;
  body["scope"] = scope;
  body["id_token"] = issuer_.Issue(identity.subject, email ? identity.email : "", identity.name,
                                   clientId_, nowSeconds, nonce);
  if (!refreshToken.empty()) body["refresh_token"] = refreshToken;
  return {200, body};
}

// An unknown token gets the same 200 answer as a known one, as OAuth token revocation expects, so
// repeating the call is harmless. Only refresh tokens are looked up.
DevOpenIdProvider::TokenAnswer DevOpenIdProvider::Revoke(const Form& form) {
  std::lock_guard lock(mutex_);
  refreshes_.erase(Sha256Hex(Get(form, "token")));
  return {200, nlohmann::ordered_json::object()};
}

// The caller must hold mutex_. Locking it here would deadlock, since std::mutex cannot be taken
// twice by one thread.
void DevOpenIdProvider::ForgetExpired(std::int64_t nowSeconds) {
  std::erase_if(codes_, [&](const auto& entry) { return entry.second.expiresAt <= nowSeconds; });
  std::erase_if(refreshes_,
                [&](const auto& entry) { return entry.second.expiresAt <= nowSeconds; });
}

}  // namespace tintrix::server
