#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "http/Request.h"
#include "http/Response.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

class Logger;

// The HTTP/1.1 front: keep-alive connections served on a fixed pool of threads. The only
// place that sees the HTTP library; everything else works on Request and Response.
class HttpServer {
 public:
  using Handler = std::function<Response(Request&)>;

  HttpServer(const HttpConfig& config, Handler handler, const Logger& logger);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds host:port (port 0 = any free port). Returns the bound port, or 0 with `error` set.
  std::uint16_t Bind(const std::string& host, std::uint16_t port, std::string& error);
  // Serves on a thread of its own until Stop().
  void Start();
  // Stops accepting, lets the requests in flight finish, then returns. Idempotent.
  void Stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
};

}  // namespace tintrix::server
