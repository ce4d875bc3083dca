/*
 * Puts the OpenID provider behind HTTP. Each handler calls one provider method, after turning the
 * query or the posted form into a string map where the method needs one, and converts the answer
 * into a Response: Browser does so for the sign-in steps, Token for the token and revocation
 * endpoints. The handlers capture the provider by reference, so it must outlive the router's use
 * of them.
 */
#include "auth/DevOpenIdRoutes.h"

#include <string_view>

#include "auth/DevOpenIdProvider.h"
#include "core/ApiError.h"
#include "core/Clock.h"
#include "http/RequestTarget.h"
#include "http/Router.h"

namespace tintrix::server {
namespace {

// An application/x-www-form-urlencoded body; 400 for another type or a bad escape.
DevOpenIdProvider::Form ReadForm(const Request& request) {
  const std::string type = request.Header("Content-Type");
  // Only the beginning is compared, so a type followed by parameters such as a charset is
  // accepted.
  if (type.rfind("application/x-www-form-urlencoded", 0) != 0) {
    throw ApiError::BadRequest("invalid_request",
                               "Send the form as application/x-www-form-urlencoded.");
  }
  DevOpenIdProvider::Form form;
  std::string_view rest = request.body;
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) continue;
    // The body is split before it is decoded, so an encoded & or = inside a value is not taken for
    // a separator. A name without = gets an empty value: "a=1&b&a=2" gives a=1 and an empty b.
    const auto equals = pair.find('=');
    const auto name = PercentDecode(pair.substr(0, equals), true);
    const auto value = PercentDecode(
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
    if (!name || !value) throw ApiError::BadRequest("invalid_request", "Bad form encoding.");
    form.emplace(*name, *value);  // the first of repeated names counts
  }
  return form;
}

// The headers apply to pages and redirects alike: no-store keeps codes and request parameters out
// of caches, the policy permits just the page's inline style, and framing is refused so that
// another site cannot overlay the sign-in button.
Response Browser(const DevOpenIdProvider::BrowserAnswer& answer) {
  Response response;
  response.contentType = "text/html; charset=utf-8";
  response.headers = {{"Cache-Control", "no-store"},
                      {"Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'"},
                      {"X-Frame-Options", "DENY"}};
  if (const auto* page = std::get_if<DevOpenIdProvider::Page>(&answer)) {
    response.status = page->status;
    response.body = page->html;
  } else {
    // 303 makes the browser fetch the client's address with GET after the form's POST, so the form
    // fields are not posted on to the client.
    response.status = 303;
    response.headers.emplace_back("Location",
                                  std::get<DevOpenIdProvider::Redirect>(answer).location);
    response.body = "<!doctype html><title>Returning to the game</title>";
  }
  return response;
}

Response Token(const DevOpenIdProvider::TokenAnswer& answer) {
  Response response = Response::Json(answer.status, answer.body);
  // Tokens must not stay in a cache. The assignment replaces the whole header list, so anything
  // added earlier would be lost.
  response.headers = {{"Cache-Control", "no-store"}, {"Pragma", "no-cache"}};
  return response;
}

}  // namespace

void AddDevOpenIdRoutes(Router& router, DevOpenIdProvider& provider) {
  router.Add("GET", "/v1/oidc/.well-known/openid-configuration",
             [&provider](const Request&, const RouteMatch&) {
               return Response::Json(provider.Discovery());
             });
  router.Add("GET", "/v1/oidc/jwks", [&provider](const Request&, const RouteMatch&) {
    return Response::Json(provider.Jwks());
  });
  router.Add("GET", "/v1/oidc/authorize", [&provider](const Request& request, const RouteMatch&) {
    // Filling the map from a range keeps the first of repeated names, the same rule ReadForm
    // follows.
    return Browser(provider.AuthorizationPage(
        DevOpenIdProvider::Form(request.query.begin(), request.query.end())));
  });
  router.Add("POST", "/v1/oidc/authorize", [&provider](const Request& request, const RouteMatch&) {
    return Browser(provider.Authorize(ReadForm(request), NowSeconds()));
  });
  router.Add("POST", "/v1/oidc/token", [&provider](const Request& request, const RouteMatch&) {
    return Token(provider.Token(ReadForm(request), NowSeconds()));
  });
  router.Add("POST", "/v1/oidc/revoke", [&provider](const Request& request, const RouteMatch&) {
    return Token(provider.Revoke(ReadForm(request)));
  });
}

}  // namespace tintrix::server
