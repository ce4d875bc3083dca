#include "http/HttpServer.h"

#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>

#include "core/Logger.h"
#include "http/RequestTarget.h"

namespace tintrix::server {
namespace {

// Log lines carry the path only (never the query, headers or body), clipped and with
// control characters escaped.
std::string LoggablePath(const std::string& path) {
  std::string out;
  for (const char c : path.substr(0, 200)) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      out += '?';
    } else {
      out += c;
    }
  }
  if (path.size() > 200) out += "...";
  return out;
}

void Apply(const Response& response, httplib::Response& out) {
  out.status = response.status;
  for (const auto& [name, value] : response.headers)
    out.set_header(name, value);
  if (response.stream) {
    auto stream = response.stream;
    out.set_chunked_content_provider(
        response.contentType, [stream](std::size_t, httplib::DataSink& sink) {
          stream([&sink](std::string_view piece) {
            return sink.is_writable() && sink.write(piece.data(), piece.size());
          });
          sink.done();
          return true;
        });
  } else if (!response.contentType.empty()) {
    out.set_content(response.body, response.contentType);
  }
}

}  // namespace

class HttpServer::Impl {
 public:
  Impl(const HttpConfig& config, Handler handler, const Logger& logger)
      : config_(config), handler_(std::move(handler)), logger_(logger) {
    const int threads = config.threads < 4 ? 4 : config.threads;
    // The library takes ownership of the pool it is handed.
    server_.new_task_queue = [threads] {
      return std::make_unique<httplib::ThreadPool>(static_cast<std::size_t>(threads)).release();
    };
    server_.set_keep_alive_max_count(static_cast<std::size_t>(config.keepAliveMaxRequests));
    server_.set_keep_alive_timeout(config.keepAliveSeconds);
    server_.set_read_timeout(config.readTimeoutSeconds, 0);
    server_.set_write_timeout(config.readTimeoutSeconds, 0);
    server_.set_payload_max_length(config.maxBodyBytes);
    server_.set_tcp_nodelay(true);
    // The library's default adds SO_REUSEPORT, which would let a second server bind the same
    // port and quietly take half the connections; SO_REUSEADDR alone is the usual choice.
    server_.set_socket_options([this](socket_t socket) {
      const int yes = 1;
      ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      listening_ = socket;
    });
    // One catch-all per method; our router does the rest. (A pre-routing handler would run
    // before the body is read.)
    auto serve = [this](const httplib::Request& in, httplib::Response& out) { Serve(in, out); };
    const std::string any = R"([\s\S]*)";  // any path, control characters included
    server_.Get(any, serve);
    server_.Post(any, serve);
    server_.Put(any, serve);
    server_.Patch(any, serve);
    server_.Delete(any, serve);
    server_.Options(any, serve);
    server_.set_error_handler([](const httplib::Request&, httplib::Response& out) {
      // Errors the library answers itself (oversized body, malformed request).
      if (!out.body.empty()) return;
      const std::string code = out.status == 413 ? "PAYLOAD_TOO_LARGE" : "BAD_REQUEST";
      const std::string message =
          out.status == 413 ? "The request body is too large." : "The request could not be read.";
      out.set_content(Response::Error(out.status, code, message).body, "application/json");
    });
  }

  void Serve(const httplib::Request& in, httplib::Response& out) {
    const auto started = std::chrono::steady_clock::now();
    Response response;
    auto target = RequestTarget::Parse(in.target);
    Request request;
    request.method = in.method;
    request.path = target ? target->path : in.path;
    if (!target) {
      response = Response::Error(400, "INVALID_PATH", "The request path is not well-formed.");
    } else {
      request.segments = std::move(target->segments);
      request.query = std::move(target->query);
      request.headers.assign(in.headers.begin(), in.headers.end());
      request.body = in.body;
      request.remoteAddress = in.remote_addr;
      response = handler_(request);
    }
    Apply(response, out);
    if (config_.logRequests) {
      const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count();
      char timing[32];
      std::snprintf(timing, sizeof timing, "%.2f ms", static_cast<double>(micros) / 1000.0);
      logger_.Debug(request.method + " " + LoggablePath(request.path) + " " +
                    std::to_string(response.status) + " " + timing);
    }
  }

  httplib::Server server_;
  socket_t listening_ = -1;

 private:
  HttpConfig config_;
  Handler handler_;
  const Logger& logger_;
};

HttpServer::HttpServer(const HttpConfig& config, Handler handler, const Logger& logger)
    : impl_(std::make_unique<Impl>(config, std::move(handler), logger)) {}

HttpServer::~HttpServer() {
  Stop();
}

std::uint16_t HttpServer::Bind(const std::string& host, std::uint16_t port, std::string& error) {
  int bound = 0;
  if (port == 0) {
    bound = impl_->server_.bind_to_any_port(host);
  } else {
    bound = impl_->server_.bind_to_port(host, port) ? port : -1;
  }
  if (bound <= 0) {
    error = "cannot listen on " + host + ":" + std::to_string(port) +
            " (address in use, or not an address of this machine)";
    return 0;
  }
  // The library listens with a backlog of 5; a burst of new connections would overflow it
  // and be dropped. Listening again only raises the backlog.
  if (impl_->listening_ >= 0) ::listen(impl_->listening_, SOMAXCONN);
  return static_cast<std::uint16_t>(bound);
}

void HttpServer::Start() {
  thread_ = std::thread([this] {
    // A client that hangs up mid-answer must cost an EPIPE, not the process: SIGPIPE stays
    // blocked on this thread and on the worker threads it creates, without touching the
    // process-wide disposition of the host program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    impl_->server_.listen_after_bind();
  });
  // The library ignores stop() until its loop runs, so wait for that before returning.
  while (!impl_->server_.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpServer::Stop() {
  if (impl_->server_.is_running() || thread_.joinable()) impl_->server_.stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace tintrix::server
