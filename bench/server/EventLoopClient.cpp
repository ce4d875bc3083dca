/*
 * Generates HTTP load over keep-alive loopback connections and measures how long each answer
 * takes. Run divides the connections among threads; each thread has its own epoll loop, sockets
 * and result, and the results are merged after the join. A connection has at most one request
 * outstanding and sends the next only once the answer is complete, so the server's speed sets the
 * request rate. After the deadline nothing new is sent, but requests in flight are still awaited.
 */
#include "EventLoopClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace tintrix::server::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Sole owner of a descriptor. A moved-from Socket holds -1, so the descriptor is closed once, also
// when Connect throws.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Socket& operator=(Socket&&) = delete;
  Socket(const Socket&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

Socket Connect(int port) {
  Socket socket(::socket(AF_INET, SOCK_STREAM, 0));
  if (socket.Get() < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("connect failed");
  }
  // Without this the kernel may hold back a small segment until earlier data is acknowledged,
  // which would inflate the latencies.
  const int on = 1;
  ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return socket;
}

struct Connection {
  Socket socket;
  int index;
  std::string in;
  Clock::time_point started;
  std::uint64_t sequence = 0;
  bool busy = false;
};

// The length of a complete answer at the start of `in`, or 0 while it is incomplete.
std::size_t CompleteAnswer(const std::string& in, int& status) {
  const auto headersEnd = in.find("\r\n\r\n");
  if (headersEnd == std::string::npos) return 0;
  status = std::atoi(in.c_str() + 9);  // "HTTP/1.1 200"
  std::size_t length = 0;
  const auto header = in.find("Content-Length:");
  // The match must lie before the blank line, or body text could pass for the header. No match
  // means an empty body. With headersEnd at 60 and a length of 20 the total is 84, so 70 buffered
  // bytes still give 0.
  if (header != std::string::npos && header < headersEnd) {
    length = static_cast<std::size_t>(std::atoll(in.c_str() + header + 15));
  }
  const std::size_t total = headersEnd + 4 + length;
  return in.size() >= total ? total : 0;
}

// Runs on its own thread and writes only to its own result, so it takes no lock; makeRequest is
// shared and must bear concurrent calls.
void RunLoop(int port, int first, int count, double seconds,
             const EventLoopClient::MakeRequest& makeRequest, EventLoopClient::Result& result) {
  Socket epoll(::epoll_create1(0));
  std::vector<Connection> connections;
  connections.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    connections.push_back(Connection{Connect(port), first + i, {}, {}, 0, false});
    epoll_event event{};
    event.events = EPOLLIN;
    // The event carries the position in this thread's vector, not the index handed to makeRequest,
    // which counts across threads.
    event.data.u32 = static_cast<std::uint32_t>(i);
    ::epoll_ctl(epoll.Get(), EPOLL_CTL_ADD, connections.back().socket.Get(), &event);
  }
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  bool sending = true;
  int inFlight = 0;
  // Requests are small: a blocking send hands each to the kernel at once, so the loop only
  // has to wait for answers.
  auto start = [&](Connection& c) {
    // Built before the clock starts, so its cost stays out of the latency.
    const std::string request = makeRequest(c.index, c.sequence++);
    c.busy = true;
    c.started = Clock::now();
    ++inFlight;
    for (std::size_t sent = 0; sent < request.size();) {
      // A send may take only part of the request, hence the loop. MSG_NOSIGNAL turns a closed peer
      // into an error instead of a SIGPIPE.
      const ssize_t wrote =
          ::send(c.socket.Get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      // A connection that fails here stays idle for the rest of the run, since only a complete
      // answer starts the next request.
      if (wrote <= 0) {
        ++result.failures;
        c.busy = false;
        --inFlight;
        return;
      }
      sent += static_cast<std::size_t>(wrote);
    }
  };
  for (auto& c : connections)
    start(c);
  const auto began = Clock::now();
  std::vector<epoll_event> events(static_cast<std::size_t>(count));
  char buffer[65536];
  while (inFlight > 0) {
    // The 100 ms timeout lets the deadline be noticed even when no answer arrives.
    const int ready = ::epoll_wait(epoll.Get(), events.data(), count, 100);
    if (sending && Clock::now() >= deadline) sending = false;
    for (int e = 0; e < ready; ++e) {
      Connection& c = connections[events[static_cast<std::size_t>(e)].data.u32];
      // Events on an idle connection are ignored, so inFlight cannot drop twice for one request.
      if (!c.busy) continue;
      while (true) {
        // The socket itself is blocking; without MSG_DONTWAIT the read after the last byte would
        // stall every connection of this thread.
        const ssize_t got = ::recv(c.socket.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (got <= 0) {
          if (got == 0) {  // the server closed the connection
            ++result.failures;
            c.busy = false;
            --inFlight;
          }
          break;
        }
        c.in.append(buffer, static_cast<std::size_t>(got));
      }
      int status = 0;
      if (const std::size_t length = c.busy ? CompleteAnswer(c.in, status) : 0) {
        result.latenciesMillis.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - c.started).count());
        // An answer outside 2xx counts as a failure and still keeps its latency.
        if (status < 200 || status >= 300) ++result.failures;
        c.in.erase(0, length);
        c.busy = false;
        --inFlight;
        // Must follow the two updates above, because start sets busy and raises inFlight again.
        if (sending) start(c);
      }
    }
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - began).count();
}

}  // namespace

EventLoopClient::EventLoopClient(int port, int connections, int threads)
    : port_(port), connections_(connections), threads_(threads < 1 ? 1 : threads) {}

EventLoopClient::Result EventLoopClient::Run(double seconds, const MakeRequest& makeRequest) {
  std::vector<Result> parts(static_cast<std::size_t>(threads_));
  std::vector<std::thread> threads;
  int first = 0;
  for (int t = 0; t < threads_; ++t) {
    // The remainder goes to the first threads: 10 connections on 4 threads give 3, 3, 2, 2, with
    // first at 0, 3, 6, 8.
    const int count = connections_ / threads_ + (t < connections_ % threads_ ? 1 : 0);
    threads.emplace_back([&, t, first, count] {
      RunLoop(port_, first, count, seconds, makeRequest, parts[static_cast<std::size_t>(t)]);
    });
    first += count;
  }
  for (auto& thread : threads)
    thread.join();
  Result all;
  for (auto& part : parts) {
    all.latenciesMillis.insert(all.latenciesMillis.end(), part.latenciesMillis.begin(),
                               part.latenciesMillis.end());
    all.failures += part.failures;
    // The threads overlap in time, so the longest one is the duration, not the sum.
    all.seconds = std::max(all.seconds, part.seconds);
  }
  return all;
}

std::string EventLoopClient::Request(const std::string& method, const std::string& path,
                                     const std::string& token, const std::string& body) {
  std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!token.empty()) request += "Authorization: Bearer " + token + "\r\n";
  // PUT and POST announce a length even for an empty body, as Content-Length: 0.
  if (!body.empty() || method == "PUT" || method == "POST") {
    request +=
        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  }
  request += "\r\n";
  request += body;
  return request;
}

}  // namespace tintrix::server::bench
