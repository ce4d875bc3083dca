/*
 * Maps the account endpoints onto AuthService: each handler parses the body or authenticates the
 * caller, calls one service method and wraps its result. Errors are thrown as exceptions and not
 * caught here. The handlers hold the service by reference, so it must outlive the router.
 */
#include "auth/AccountRoutes.h"

#include "auth/AuthService.h"
#include "auth/DevOpenIdRoutes.h"
#include "http/JsonBody.h"
#include "http/Router.h"

namespace tintrix::server {

void AddAccountRoutes(Router& router, AuthService& auth, int maxDepth) {
  // An empty body is read as {}, so a request without one gets the service's own answer, such as
  // MISSING_EMAIL, instead of a JSON syntax error. The lambda is copied into the handlers and
  // therefore captures maxDepth by value.
  auto body = [maxDepth](const Request& request) {
    return ParseJsonBody(request.body.empty() ? std::string_view("{}") : request.body, maxDepth);
  };
  router.Add("POST", "/v1/auth/anonymous", [&auth](const Request& request, const RouteMatch&) {
    return Response::Json(auth.SignInAnonymously(request.remoteAddress).ToJson());
  });
  router.Add("POST", "/v1/auth/register", [&auth, body](const Request& request, const RouteMatch&) {
    return Response::Json(auth.Register(body(request), request.remoteAddress).ToJson());
  });
  router.Add("POST", "/v1/auth/signin", [&auth, body](const Request& request, const RouteMatch&) {
    return Response::Json(auth.SignInWithPassword(body(request), request.remoteAddress).ToJson());
  });
  router.Add("POST", "/v1/auth/provider", [&auth, body](const Request& request, const RouteMatch&) {
    return Response::Json(auth.SignInWithProvider(body(request), request.remoteAddress).ToJson());
  });
  router.Add("POST", "/v1/auth/refresh", [&auth, body](const Request& request, const RouteMatch&) {
    return Response::Json(auth.Refresh(body(request)).ToJson());
  });
  router.Add("POST", "/v1/auth/signout", [&auth, body](const Request& request, const RouteMatch&) {
    auth.SignOut(body(request));
    return Response::NoContent();
  });
  router.Add("GET", "/v1/accounts/me", [&auth](const Request& request, const RouteMatch&) {
    return Response::Json(auth.Account(auth.Authenticate(request).uid));
  });
  // The uid comes from the verified token, not from the request's path or body, so callers can
  // delete only their own account.
  router.Add("DELETE", "/v1/accounts/me", [&auth](const Request& request, const RouteMatch&) {
    auth.DeleteAccount(auth.Authenticate(request).uid);
    return Response::NoContent();
  });
  // Decided once, when routes are added: with the provider off these paths are not registered at
  // all.
  if (auth.DevProviderEnabled()) {
    router.Add("POST", "/v1/dev/id-token",
               [&auth, body](const Request& request, const RouteMatch&) {
                 return Response::Json(auth.IssueDevIdToken(body(request)));
               });
    AddDevOpenIdRoutes(router, *auth.DevProvider());
  }
}

}  // namespace tintrix::server
