/*
 * Accepts TCP connections, admits them within a total and a per-address cap, and answers their
 * requests through the supplied handler. I/O threads run io_ for sockets and timers, while the
 * handler runs on a separate worker pool, so a slow handler does not hold up reads and writes.
 * Bind has to succeed before Start. Connections are registered when admitted and report back when
 * they close, which is how Stop knows that the last one has gone.
 */
#include "http/HttpServer.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/Logger.h"
#include "http/HttpConnection.h"
#include "http/RequestTarget.h"
#include "http/ResponseBytes.h"

namespace tintrix::server {

namespace asio = boost::asio;
using Tcp = asio::ip::tcp;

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
  // The cut counts bytes: a path of 205 bytes is logged as its first 200 and three dots.
  if (path.size() > 200) out += "...";
  return out;
}

// Open files kept for everything else the process holds (database, logs, the game).
constexpr int kSpareFiles = 256;

// Lowers the configured limit to what the process may open. With 5000 configured, a soft limit of
// 1024 files gives 768, and one of 200 falls below zero and is raised to 16. An unreadable or
// unlimited file limit leaves the configured number as it is.
int ConnectionLimit(int configured) {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) {
    return configured;
  }
  const auto available = static_cast<long long>(files.rlim_cur) - kSpareFiles;
  return static_cast<int>(std::clamp<long long>(available, 16, configured));
}

}  // namespace

class HttpServer::Impl {
 public:
  Impl(const HttpConfig& config, Handler handler, const Logger& logger)
      : handler_(std::move(handler)),
        logger_(logger),
        workers_(static_cast<std::size_t>(std::max(1, config.threads))),
        context_{
            config,
            HttpLimits{config.maxHeaderBytes, static_cast<std::size_t>(config.maxHeaderCount),
                       config.maxBodyBytes},
            [this](Request& request, const std::string& target) { return Serve(request, target); },
            workers_, [this](const void* connection) { Closed(connection); }},
        maxConnections_(ConnectionLimit(config.maxConnections)),
        acceptor_(io_),
        retry_(io_),
        work_(asio::make_work_guard(io_)) {}

  // Returns the bound port, or 0 with `error` filled in. Each step runs only if the one before
  // succeeded, and only the first resolved address is tried.
  std::uint16_t Bind(const std::string& host, std::uint16_t port, std::string& error) {
    boost::system::error_code failure;
    Tcp::resolver resolver(io_);
    const auto found =
        resolver.resolve(host, std::to_string(port),
                         Tcp::resolver::passive | Tcp::resolver::numeric_service, failure);
    if (!failure && !found.empty()) {
      const Tcp::endpoint endpoint = *found.begin();
      acceptor_.open(endpoint.protocol(), failure);
      // SO_REUSEADDR only: SO_REUSEPORT would let a second server share the port.
      if (!failure) acceptor_.set_option(Tcp::acceptor::reuse_address(true), failure);
      if (!failure) acceptor_.bind(endpoint, failure);
      if (!failure) acceptor_.listen(SOMAXCONN, failure);
    }
    if (failure || found.empty()) {
      boost::system::error_code ignored;
      acceptor_.close(ignored);
      error = "cannot listen on " + host + ":" + std::to_string(port) +
              " (address in use, or not an address of this machine)";
      return 0;
    }
    // Asked from the socket rather than echoed, because binding port 0 lets the system pick one.
    return acceptor_.local_endpoint().port();
  }

  void Start() {
    // This only queues the first accept; its handler runs once a thread below enters run(). The
    // work guard keeps run() from returning when there is nothing to do.
    Accept();
    const int threads = std::max(1, context_.config.ioThreads);
    for (int i = 0; i < threads; ++i) {
      threads_.emplace_back([this] {
        // A client that hangs up mid-answer must cost an EPIPE, not the process, without
        // touching the host program's own disposition.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        io_.run();
      });
    }
  }

  void Stop() {
    // Makes a second call do nothing, such as the destructor's after an explicit Stop, and
    // likewise a call before Start.
    if (threads_.empty()) return;
    asio::post(io_, [this] {
      boost::system::error_code ignored;
      acceptor_.close(ignored);
      retry_.cancel();
    });
    const auto grace = std::chrono::seconds(context_.config.stopGraceSeconds);
    {
      std::unique_lock lock(mutex_);
      // Set under the same lock that Admit takes to check it, so a new connection is either
      // already in live_ and told to stop, or turned away.
      stopping_ = true;
      for (const auto& [key, connection] : live_) {
        // Stop and Close only post to the connection's strand. Closing right here would call
        // Closed, which needs the mutex already held.
        if (auto alive = connection.lock()) alive->Stop();
      }
      // A handler already running finishes; a client still sending gets the grace.
      drained_.wait_for(lock, grace + std::chrono::seconds(1), [this] { return live_.empty(); });
      for (const auto& [key, connection] : live_) {
        if (auto alive = connection.lock()) alive->Close();
      }
    }
    // The I/O threads must still run at this point: a worker streaming a response waits for writes
    // that they carry out. Only when the workers are done may io_ stop and its threads be joined.
    workers_.join();
    work_.reset();
    io_.stop();
    for (auto& thread : threads_)
      thread.join();
    threads_.clear();
  }

 private:
  void Accept() {
    // Each socket gets a strand of its own, so one connection's handlers do not overlap even
    // though several threads run io_.
    acceptor_.async_accept(asio::make_strand(io_),
                           [this](const boost::system::error_code& error, Tcp::socket socket) {
                             if (error == asio::error::operation_aborted || !acceptor_.is_open())
                               return;
                             if (error) {
                               // Out of files or memory: pause rather than spin; the backlog holds
                               // the rest.
                               retry_.expires_after(std::chrono::milliseconds(50));
                               retry_.async_wait([this](const boost::system::error_code& waited) {
                                 if (!waited && acceptor_.is_open()) Accept();
                               });
                               return;
                             }
                             Admit(std::move(socket));
                             Accept();
                           });
  }

  void Admit(Tcp::socket socket) {
    boost::system::error_code failure;
    // This fails when the client has already gone, and the socket is then closed as it leaves
    // scope.
    const auto peer = socket.remote_endpoint(failure);
    if (failure) return;
    std::string address = peer.address().to_string();
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      // Looking up a new address inserts a zero count. If the connection is refused, that entry is
      // erased again below, so refused addresses do not pile up in the map.
      int& fromAddress = perAddress_[address];
      // With a per-address cap of 2, counts of 0 and 1 are admitted and the third connection at
      // the same time is refused.
      if (static_cast<int>(live_.size()) < maxConnections_ &&
          fromAddress < context_.config.maxConnectionsPerAddress) {
        ++fromAddress;
        auto connection = std::make_shared<HttpConnection>(std::move(socket), address, context_);
        // Registered before Start, so that Closed finds the entry however soon the connection
        // ends.
        live_.emplace(connection.get(), connection);
        addressOf_.emplace(connection.get(), std::move(address));
        connection->Start();
        return;
      }
      if (fromAddress == 0) perAddress_.erase(address);
    }
    // Over a cap: one try at saying so, without waiting on the client, then close.
    static const std::string busy =
        ResponseBytes(Response::Error(503, "UNAVAILABLE", "Too many connections; try again later."),
                      false, false);
    // What the client already sent is read first: closing on unread bytes would reset the
    // connection and could take the answer with it.
    char unread[4096];
    // At most four reads of 4096 bytes, none of which waits, so a client that keeps sending cannot
    // hold this I/O thread.
    for (int i = 0;
         i < 4 && ::recv(socket.native_handle(), unread, sizeof unread, MSG_DONTWAIT) > 0; ++i) {
    }
    [[maybe_unused]] const auto sent =
        ::send(socket.native_handle(), busy.data(), busy.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    boost::system::error_code ignored;
    socket.shutdown(Tcp::socket::shutdown_send, ignored);
  }

  // Runs on a worker thread, called from HttpConnection::Dispatch.
  Response Serve(Request& request, const std::string& rawTarget) {
    const auto started = std::chrono::steady_clock::now();
    Response response;
    auto target = RequestTarget::Parse(rawTarget);
    // A target that does not parse still gets a path for the log line: `/x?y=1` becomes `/x`, and
    // without a question mark the whole target is used.
    request.path = target ? target->path : rawTarget.substr(0, rawTarget.find('?'));
    if (!target) {
      response = Response::Error(400, "INVALID_PATH", "The request path is not well-formed.");
    } else {
      request.segments = std::move(target->segments);
      request.query = std::move(target->query);
      response = handler_(request);
    }
    if (context_.config.logRequests) {
      const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count();
      char timing[32];
      // 1234 microseconds print as "1.23 ms". A streamed body is not included, since it is
      // produced after this method returns.
      std::snprintf(timing, sizeof timing, "%.2f ms", static_cast<double>(micros) / 1000.0);
      logger_.Debug(request.method + " " + LoggablePath(request.path) + " " +
                    std::to_string(response.status) + " " + timing);
    }
    return response;
  }

  // Undoes what Admit registered. The pointer serves only as a key and is not dereferenced.
  void Closed(const void* connection) {
    std::lock_guard lock(mutex_);
    const auto found = live_.find(connection);
    if (found == live_.end()) return;
    const auto address = addressOf_.find(connection);
    if (address != addressOf_.end()) {
      // Erasing at zero keeps only addresses with open connections in the map.
      if (--perAddress_[address->second] <= 0) perAddress_.erase(address->second);
      addressOf_.erase(address);
    }
    live_.erase(found);
    // Wakes Stop, which may be waiting for the last connection to go.
    if (live_.empty()) drained_.notify_all();
  }

  Handler handler_;
  const Logger& logger_;
  asio::thread_pool workers_;
  // Declared before io_ and therefore destroyed after it: handlers still queued in io_ can own
  // connections that refer to this context.
  ConnectionContext context_;
  int maxConnections_;
  asio::io_context io_;
  Tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  std::vector<std::thread> threads_;

  // Guards stopping_ and the three maps below, which are used from I/O threads and from the thread
  // calling Stop.
  std::mutex mutex_;
  std::condition_variable drained_;
  bool stopping_ = false;
  // Weak, so that the registry does not keep connections alive; their own pending handlers do.
  std::unordered_map<const void*, std::weak_ptr<HttpConnection>> live_;
  std::unordered_map<const void*, std::string> addressOf_;
  std::unordered_map<std::string, int> perAddress_;
};

HttpServer::HttpServer(const HttpConfig& config, Handler handler, const Logger& logger)
    : impl_(std::make_unique<Impl>(config, std::move(handler), logger)) {}

HttpServer::~HttpServer() {
  // The threads use Impl and have to be joined before it goes; destroying a joinable std::thread
  // would end the process.
  Stop();
}

std::uint16_t HttpServer::Bind(const std::string& host, std::uint16_t port, std::string& error) {
  return impl_->Bind(host, port, error);
}

void HttpServer::Start() {
  impl_->Start();
}

void HttpServer::Stop() {
  impl_->Stop();
}

}  // namespace tintrix::server
