/*
 * Connects the advert listing and loading endpoints to the inventory, which the handlers hold by
 * reference, so it must outlive the router; a missing format query selects no format.
 */
#include "ads/AdRoutes.h"

#include "ads/AdInventory.h"
#include "http/Router.h"

namespace tintrix::server {

void AddAdRoutes(Router& router, AdInventory& ads) {
  router.Add("GET", "/v1/ads/units",
             [&ads](const Request&, const RouteMatch&) { return Response::Json(ads.Units()); });
  router.Add("GET", "/v1/ads/units/{unit}",
             [&ads](const Request& request, const RouteMatch& match) {
               return Response::Json(ads.Load(match.params[0], request.Query("format")));
             });
}

}  // namespace tintrix::server
