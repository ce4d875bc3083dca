#pragma once

#include <functional>
#include <string>
#include <vector>

#include "http/Request.h"
#include "http/Response.h"

namespace tintrix::server {

class Logger;

struct RouteMatch {
  std::vector<std::string> params;  // the {name} segments, in order
  std::vector<std::string> rest;    // what a trailing * matched
};

// Maps method and path pattern to a handler. Patterns are literal segments, {name} for one
// segment, and a trailing * for any number (zero or more) of further segments.
class Router {
 public:
  using Handler = std::function<Response(const Request&, const RouteMatch&)>;

  explicit Router(const Logger& logger) : logger_(logger) {}

  void Add(const std::string& method, const std::string& pattern, Handler handler);

  // Runs the matching handler (HEAD runs GET's). ApiError becomes its error answer; anything else
  // is logged and answered 500 INTERNAL.
  Response Dispatch(const Request& request) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> pattern;
    bool rest = false;
    Handler handler;
  };

  static bool Match(const Route& route, const Request& request, RouteMatch& match);

  const Logger& logger_;
  std::vector<Route> routes_;
};

}  // namespace tintrix::server
