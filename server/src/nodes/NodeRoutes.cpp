/*
 * Connects the HTTP methods on node paths to the node service. Each node route starts with
 * OwnPath, which identifies the caller, checks the path and confines it to the caller's own node.
 * Writes then spend budget, and only after that is a body parsed and handed on. The connection
 * route either opens an event stream or answers true at once.
 */
#include "nodes/NodeRoutes.h"

#include "auth/AuthService.h"
#include "core/ApiError.h"
#include "core/WriteBudget.h"
#include "http/Router.h"
#include "nodes/ConnectionWatch.h"
#include "nodes/NodePath.h"
#include "nodes/NodeService.h"
#include "nodes/NodeValue.h"

namespace tintrix::server {
namespace {

// Checks the caller may reach /v1/db/<rest> and returns the path below Users/<uid>.
std::vector<std::string> OwnPath(const Request& request, const RouteMatch& match, AuthService& auth,
                                 std::string& uid) {
  // The uid goes out through the parameter because handlers need it for the budget and the service
  // call. A malformed path is reported before a forbidden one.
  uid = auth.Authenticate(request).uid;
  RequireValidNodePath(match.rest);
  if (match.rest.size() < 2 || match.rest[0] != "Users" || match.rest[1] != uid) {
    throw ApiError::Forbidden("A player may reach only their own node, Users/<uid>.");
  }
  // Users/u1/save/level becomes {save, level}; Users/u1 alone gives an empty path, which means the
  // whole node.
  return {match.rest.begin() + 2, match.rest.end()};
}

// Node values are answered as stored, not re-encoded.
Response JsonText(std::string text) {
  Response response;
  response.body = std::move(text);
  return response;
}

}  // namespace

void AddNodeRoutes(Router& router, NodeService& nodes, AuthService& auth, ConnectionWatch& watch,
                   WriteBudget& budget, int maxDepth) {
  // Before the generic node routes: ".info" is not a valid key, so it cannot clash.
  router.Add("GET", "/v1/db/.info/connected", [&watch](const Request& request, const RouteMatch&) {
    const std::string wanted = request.Query("watch");
    if (wanted == "1" || wanted == "true" ||
        request.Header("Accept").find("text/event-stream") != std::string::npos) {
      return watch.Open();
    }
    return Response::Json(true);
  });
  router.Add("GET", "/v1/db/*", [&](const Request& request, const RouteMatch& match) {
    std::string uid;
    const auto path = OwnPath(request, match, auth, uid);
    return JsonText(nodes.Get(uid, path));
  });
  // maxDepth is captured by value because the parameter is gone once this function returns. The
  // services are captured by reference and must outlive the router's handlers.
  router.Add("PUT", "/v1/db/*", [&, maxDepth](const Request& request, const RouteMatch& match) {
    std::string uid;
    const auto path = OwnPath(request, match, auth, uid);
    // A value here is the finished refusal to send. Spending comes before parsing, so a body that
    // turns out to be invalid still costs budget.
    if (auto refused = budget.Spend(uid)) return std::move(*refused);
    return JsonText(nodes.Put(uid, path, NodeValue::Parse(request.body, maxDepth)));
  });
  router.Add("PATCH", "/v1/db/*", [&, maxDepth](const Request& request, const RouteMatch& match) {
    std::string uid;
    const auto path = OwnPath(request, match, auth, uid);
    if (auto refused = budget.Spend(uid)) return std::move(*refused);
    return JsonText(nodes.Update(uid, path, NodeValue::Parse(request.body, maxDepth)));
  });
  router.Add("DELETE", "/v1/db/*", [&](const Request& request, const RouteMatch& match) {
    std::string uid;
    const auto path = OwnPath(request, match, auth, uid);
    if (auto refused = budget.Spend(uid)) return std::move(*refused);
    nodes.Delete(uid, path);
    return Response::NoContent();
  });
}

}  // namespace tintrix::server
