/*
 * Connects the push endpoints to PushService, each with its own credential: registering needs a
 * signed-in player, fetching and unregistering need the messaging token, sending needs the admin
 * guard. The handlers keep references, so the services must outlive the router.
 */
#include "push/PushRoutes.h"

#include <charconv>

#include "auth/AuthService.h"
#include "core/AdminGuard.h"
#include "core/ApiError.h"
#include "core/WriteBudget.h"
#include "http/JsonBody.h"
#include "http/Router.h"
#include "push/PushService.h"

namespace tintrix::server {

void AddPushRoutes(Router& router, PushService& push, AuthService& auth, const AdminGuard& admin,
                   WriteBudget& budget, int maxDepth) {
  router.Add("POST", "/v1/push/devices",
             [&push, &auth, &budget](const Request& request, const RouteMatch&) {
               const std::string uid = auth.Authenticate(request).uid;
               // Spent after authentication because the budget is counted per uid; a refusal is
               // answered as it is and no device is registered.
               if (auto refused = budget.Spend(uid)) return std::move(*refused);
               return Response::Json(201, push.Register(uid));
             });
  router.Add("DELETE", "/v1/push/devices", [&push](const Request& request, const RouteMatch&) {
    push.Unregister(request.Header("X-Push-Token"));
    return Response::NoContent();
  });
  router.Add("GET", "/v1/push/messages", [&push](const Request& request, const RouteMatch&) {
    const std::string text = request.Query("after", "0");
    std::int64_t after = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), after);
    // The number must fill the whole text: "12x" stops early, "-1" parses but is negative, and
    // empty or overflowing text sets the error.
    if (error != std::errc() || end != text.data() + text.size() || after < 0) {
      throw ApiError::BadRequest("INVALID_QUERY", "\"after\" must be a message id (0 or more).");
    }
    return Response::Json(push.Fetch(request.Header("X-Push-Token"), after));
  });
  router.Add("POST", "/v1/push/send",
             [&push, &admin, maxDepth](const Request& request, const RouteMatch&) {
               // Comes before parsing, so a refused caller's body is not parsed.
               admin.Require(request);
               return Response::Json(push.Send(ParseJsonBody(request.body, maxDepth)));
             });
}

}  // namespace tintrix::server
