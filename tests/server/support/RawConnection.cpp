/*
 * Speaks HTTP over a bare TCP socket, sending bytes exactly as given and parsing what comes back.
 * Received bytes collect in buffer_; reading an answer takes its head and body from the front and
 * leaves the rest, so pipelined answers come out one by one. Waiting is bounded by a deadline
 * fixed at the start of the call, not restarted by arriving data.
 */
#include "support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace tintrix::server::testing {

// Field names compare without regard to case and the first match wins. An absent field and an
// empty one both give an empty string.
std::string RawAnswer::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0) {
      return value;
    }
  }
  return {};
}

RawConnection::RawConnection(int port, const std::string& from) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in source{};
  source.sin_family = AF_INET;
  ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
  // The source port stays 0, so bind fixes the address while the system picks a free port.
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
      ::connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor does not close the socket that has moved here.
RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), buffer_(std::move(other.buffer_)) {}

bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns writing to a closed
    // connection into an error instead of a SIGPIPE that would end the test process.
    const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Appends at most one piece to buffer_. Timeout, close and socket error all give false, so the
// caller cannot tell them apart.
bool RawConnection::Fill(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd wait{fd_, POLLIN, 0};
  if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
  char piece[16384];
  const auto n = ::recv(fd_, piece, sizeof piece, 0);
  if (n <= 0) return false;
  buffer_.append(piece, static_cast<std::size_t>(n));
  return true;
}

RawAnswer RawConnection::Read(std::chrono::milliseconds timeout, bool head) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  RawAnswer answer;
  std::size_t end;
  while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
    if (!Fill(deadline)) return answer;
  }
  // The last field keeps its line end, so the loop below finds one for it too. For "HTTP/1.1 200
  // OK", "A: b" and the blank line, end is 21, text has 23 characters and 25 leave the buffer.
  const std::string text = buffer_.substr(0, end + 2);
  buffer_.erase(0, end + 4);
  std::size_t line = text.find("\r\n");
  const auto space = text.find(' ');
  const int status = std::atoi(text.c_str() + space + 1);
  for (std::size_t start = line + 2; start < text.size(); start = line + 2) {
    line = text.find("\r\n", start);
    const std::string field = text.substr(start, line - start);
    const auto colon = field.find(':');
    std::string value = field.substr(colon + 1);
    while (!value.empty() && value.front() == ' ')
      value.erase(0, 1);
    answer.headers.emplace_back(field.substr(0, colon), value);
  }
  // An answer to HEAD may state a length without sending a body, so waiting for one would run into
  // the timeout. A missing Content-Length counts as 0.
  const std::size_t length =
      head ? 0 : static_cast<std::size_t>(std::atoll(answer.Header("Content-Length").c_str()));
  while (buffer_.size() < length) {
    if (!Fill(deadline)) return answer;
  }
  answer.body = buffer_.substr(0, length);
  buffer_.erase(0, length);
  // Set last, so an answer cut off in its body still reports status 0, though its headers are
  // filled in.
  answer.status = status;
  return answer;
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd wait{fd_, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // At least 1 ms, because a negative timeout would make poll wait without limit. Data read
    // below is discarded, not kept for a later Read.
    if (::poll(&wait, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
    char piece[16384];
    if (::recv(fd_, piece, sizeof piece, 0) <= 0) return true;
  }
  return false;
}

}  // namespace tintrix::server::testing
