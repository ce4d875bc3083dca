#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tintrix::server::bench {

// A lean HTTP/1.1 load client in the manner of redis-benchmark: a few threads, each driving
// its share of keep-alive connections from one epoll loop, one request in flight per
// connection. It spends far less CPU per request than a thread per connection, which leaves
// the machine to the server being measured.
class EventLoopClient {
 public:
  // The next request of connection `connection` as raw HTTP bytes.
  using MakeRequest = std::function<std::string(int connection, std::uint64_t sequence)>;

  struct Result {
    std::vector<double> latenciesMillis;
    std::int64_t failures = 0;  // non-2xx answers and broken connections
    double seconds = 0;
  };

  EventLoopClient(int port, int connections, int threads);

  // Sends requests for `seconds`, then waits for the answers in flight.
  Result Run(double seconds, const MakeRequest& makeRequest);

  // A request with a JSON body (or none) and an optional bearer token.
  static std::string Request(const std::string& method, const std::string& path,
                             const std::string& token, const std::string& body);

 private:
  int port_;
  int connections_;
  int threads_;
};

}  // namespace tintrix::server::bench
