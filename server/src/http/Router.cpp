/*
 * Maps a request's method and path segments to a handler and turns exceptions from it into error
 * responses. Add splits each pattern into parts once; Dispatch then tries the routes in the order
 * they were added, using Match to compare segments and collect parameters. The first route that
 * fits both path and method answers, so a specific pattern must be added before a general one that
 * also covers it.
 */
#include "http/Router.h"

#include <set>
#include <string>
#include <string_view>

#include "core/ApiError.h"
#include "core/Logger.h"
#include "storage/StorageError.h"

namespace tintrix::server {

// The pattern must begin with a slash, since splitting starts at index 1. "/" has no parts and so
// matches a request without segments.
void Router::Add(const std::string& method, const std::string& pattern, Handler handler) {
  Route route;
  route.method = method;
  route.handler = std::move(handler);
  std::size_t start = 1;
  while (start < pattern.size()) {
    const auto slash = pattern.find('/', start);
    // Without a further slash the count is huge, and substr cuts it off at the end of the pattern.
    route.pattern.push_back(pattern.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // A trailing "*" is removed and remembered as a flag, so it also matches when no segments
  // follow.
  if (!route.pattern.empty() && route.pattern.back() == "*") {
    route.pattern.pop_back();
    route.rest = true;
  }
  routes_.push_back(std::move(route));
}

bool Router::Match(const Route& route, const Request& request, RouteMatch& match) {
  const auto& segments = request.segments;
  if (segments.size() < route.pattern.size()) return false;
  if (!route.rest && segments.size() != route.pattern.size()) return false;
  match = {};
  for (std::size_t i = 0; i < route.pattern.size(); ++i) {
    const std::string& part = route.pattern[i];
    // Parameters are stored by position, without their names: handlers read them in the order the
    // pattern lists them.
    if (part.size() >= 2 && part.front() == '{' && part.back() == '}') {
      match.params.push_back(segments[i]);
    } else if (part != segments[i]) {
      return false;
    }
  }
  match.rest.assign(segments.begin() + static_cast<std::ptrdiff_t>(route.pattern.size()),
                    segments.end());
  return true;
}

Response Router::Dispatch(const Request& request) const {
  // HEAD runs the GET handler; the HTTP layer sends its header without the body.
  const std::string_view method =
      request.method == "HEAD" ? std::string_view("GET") : std::string_view(request.method);
  std::set<std::string> allowed;
  for (const Route& route : routes_) {
    RouteMatch match;
    if (!Match(route, request, match)) continue;
    // The path fits but the method does not. The search goes on, as a later route may serve the
    // same path with this method.
    if (route.method != method) {
      allowed.insert(route.method);
      continue;
    }
    try {
      return route.handler(request, match);
    } catch (const ApiError& error) {
      Response response = Response::Error(error.Status(), error.Code(), error.what());
      if (error.RetryAfter() > 0) {
        response.headers.emplace_back("Retry-After", std::to_string(error.RetryAfter()));
      }
      return response;
    } catch (const StorageError& error) {
      // The details go to the log only; the client gets a fixed message, as for internal errors
      // below.
      logger_.Error("database error on " + request.method + " " + request.path + ": " +
                    error.what());
      return Response::Error(503, "UNAVAILABLE", "The database is unavailable; try again.");
    } catch (const std::exception& error) {
      logger_.Error("internal error on " + request.method + " " + request.path + ": " +
                    error.what());
      return Response::Error(500, "INTERNAL", "The server failed to handle the request.");
    }
  }
  // Reached only after no route answered. The set removes duplicates and sorts, so routes for
  // POST, GET and GET give "GET, POST".
  if (!allowed.empty()) {
    Response response =
        Response::Error(405, "METHOD_NOT_ALLOWED", "That method is not allowed here.");
    std::string allow;
    for (const auto& method : allowed)
      allow += (allow.empty() ? "" : ", ") + method;
    response.headers.emplace_back("Allow", allow);
    return response;
  }
  return Response::Error(404, "NOT_FOUND", "No such endpoint.");
}

}  // namespace tintrix::server
