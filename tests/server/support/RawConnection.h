#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tintrix::server::testing {

// One answer as it came off the wire.
struct RawAnswer {
  int status = 0;  // 0: none came (closed or timed out)
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::string Header(std::string_view name) const;
};

// A plain TCP connection to a test server on loopback, for what an HTTP client library
// would not send: trickles, pipelines, malformed and oversized requests.
class RawConnection {
 public:
  // `from` picks the loopback source address (127.0.0.0/8), so one test can be several peers.
  explicit RawConnection(int port, const std::string& from = "127.0.0.1");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  RawConnection(RawConnection&& other) noexcept;

  bool Connected() const { return fd_ >= 0; }
  // False once the server has closed or reset the connection.
  bool Send(std::string_view bytes);
  // Reads one answer (its body by Content-Length; none for HEAD when `head`).
  RawAnswer Read(std::chrono::milliseconds timeout, bool head = false);
  // True if the server closes the connection within `timeout` (whatever it sent first).
  bool ClosedWithin(std::chrono::milliseconds timeout);

 private:
  bool Fill(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  std::string buffer_;
};

}  // namespace tintrix::server::testing
