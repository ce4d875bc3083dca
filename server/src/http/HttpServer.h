#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "http/Request.h"
#include "http/Response.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

class Logger;

// The HTTP/1.1 front: a few event-loop threads hold every connection, handlers run on a
// bounded worker pool. The only place that sees the HTTP library; everything else works on
// Request and Response.
class HttpServer {
 public:
  using Handler = std::function<Response(Request&)>;

  HttpServer(const HttpConfig& config, Handler handler, const Logger& logger);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds host:port (port 0 = any free port). Returns the bound port, or 0 with `error` set.
  std::uint16_t Bind(const std::string& host, std::uint16_t port, std::string& error);
  // Serves on threads of its own until Stop().
  void Start();
  // Stops accepting and closes idle connections; requests being handled finish, requests
  // still arriving get the stop grace. Then returns. Idempotent.
  void Stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tintrix::server
