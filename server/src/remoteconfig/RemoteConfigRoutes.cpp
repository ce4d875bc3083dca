/*
 * Connects the /v1/config paths to RemoteConfigService: reading asks for no credential, while
 * setting and resetting go through the admin guard first. The handlers keep references to the
 * service and the guard, so both must outlive the router.
 */
#include "remoteconfig/RemoteConfigRoutes.h"

#include "core/AdminGuard.h"
#include "http/JsonBody.h"
#include "http/Router.h"
#include "remoteconfig/RemoteConfigService.h"

namespace tintrix::server {

void AddRemoteConfigRoutes(Router& router, RemoteConfigService& config, const AdminGuard& admin,
                           int maxDepth) {
  router.Add("GET", "/v1/config",
             [&config](const Request&, const RouteMatch&) { return Response::Json(config.All()); });
  router.Add("GET", "/v1/config/{name}", [&config](const Request&, const RouteMatch& match) {
    return Response::Json(config.Get(match.params[0]));
  });
  router.Add(
      "PUT", "/v1/config/{name}",
      [&config, &admin, maxDepth](const Request& request, const RouteMatch& match) {
        // The result is not looked at, so a refusal has to arrive as an exception, which also
        // keeps the body from being parsed.
        admin.Require(request);
        return Response::Json(config.Set(match.params[0], ParseJsonBody(request.body, maxDepth)));
      });
  router.Add("DELETE", "/v1/config/{name}",
             [&config, &admin](const Request& request, const RouteMatch& match) {
               admin.Require(request);
               // Reset does not tell whether a value was stored, so the answer is 204 either way.
               config.Reset(match.params[0]);
               return Response::NoContent();
             });
}

}  // namespace tintrix::server
