/*
 * Connects the leaderboard paths to the service: handlers settle who is calling, pass on the board
 * key from the path, and wrap the service's JSON in a response. The board list and count need no
 * caller, the entry list accepts one, and the rest require one. Requests that change entries go
 * through authentication, then the write budget, then the service.
 */
#include "leaderboards/LeaderboardRoutes.h"

#include <charconv>

#include "auth/AuthService.h"
#include "core/ApiError.h"
#include "core/WriteBudget.h"
#include "http/JsonBody.h"
#include "http/Router.h"
#include "leaderboards/LeaderboardService.h"

namespace tintrix::server {
namespace {

// Only a missing parameter gives the fallback. The whole text must parse, so "12" gives 12, while
// "12x", "+5", an empty value and a number beyond 64 bits are refused.
std::int64_t QueryInteger(const Request& request, const std::string& name, std::int64_t fallback) {
  const auto found = request.query.find(name);
  if (found == request.query.end()) return fallback;
  std::int64_t value = 0;
  const auto& text = found->second;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw ApiError::BadRequest("INVALID_QUERY", "\"" + name + "\" must be an integer.");
  }
  return value;
}

}  // namespace

// The handlers hold references to the services, so those must outlive the router's use of them;
// `maxDepth` is copied.
void AddLeaderboardRoutes(Router& router, LeaderboardService& boards, AuthService& auth,
                          WriteBudget& budget, int maxDepth) {
  router.Add("GET", "/v1/leaderboards", [&boards](const Request&, const RouteMatch&) {
    return Response::Json(boards.Boards());
  });
  router.Add("POST", "/v1/leaderboards/reset-player",
             [&boards, &auth, &budget](const Request& request, const RouteMatch&) {
               const std::string uid = auth.Authenticate(request).uid;
               // The budget belongs to the authenticated uid, so this comes after authentication;
               // a refusal is returned before anything is deleted.
               if (auto refused = budget.Spend(uid)) return std::move(*refused);
               return Response::Json(boards.ResetPlayer(uid));
             });
  router.Add(
      "GET", "/v1/leaderboards/{key}/entries",
      [&boards, &auth](const Request& request, const RouteMatch& match) {
        // A caller is optional here and only decides which entry is marked as `mine`.
        const auto caller = auth.AuthenticateIfPresent(request);
        return Response::Json(boards.Top(
            match.params[0], QueryInteger(request, "skip", 0), QueryInteger(request, "take", 10),
            caller ? std::optional<std::string>(caller->uid) : std::nullopt));
      });
  router.Add("GET", "/v1/leaderboards/{key}/count",
             [&boards](const Request&, const RouteMatch& match) {
               return Response::Json(boards.Count(match.params[0]));
             });
  router.Add("PUT", "/v1/leaderboards/{key}/entries/me",
             [&boards, &auth, &budget, maxDepth](const Request& request, const RouteMatch& match) {
               const std::string uid = auth.Authenticate(request).uid;
               // The budget is asked before the body is parsed, so a refused upload costs no
               // parsing.
               if (auto refused = budget.Spend(uid)) return std::move(*refused);
               return Response::Json(
                   boards.Upload(match.params[0], uid, ParseJsonBody(request.body, maxDepth)));
             });
  router.Add("GET", "/v1/leaderboards/{key}/entries/me",
             [&boards, &auth](const Request& request, const RouteMatch& match) {
               return Response::Json(boards.Mine(match.params[0], auth.Authenticate(request).uid));
             });
  router.Add("DELETE", "/v1/leaderboards/{key}/entries/me",
             [&boards, &auth, &budget](const Request& request, const RouteMatch& match) {
               const std::string uid = auth.Authenticate(request).uid;
               if (auto refused = budget.Spend(uid)) return std::move(*refused);
               return Response::Json(boards.DeleteMine(match.params[0], uid));
             });
}

}  // namespace tintrix::server
