/*
 * Receives the browser's return from the sign-in page on a tiny HTTP server. The constructor binds
 * a loopback port, RedirectUri names it, and AwaitRedirect serves one connection at a time until a
 * request on the callback path carries a code or an error. Other requests get an error page and
 * the wait goes on. UniqueFd closes the listening and client sockets on each way out.
 */
#include "services/google/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace services::google {

namespace {

// The longest single wait for a connection, and so how late a stop request or the deadline may be
// noticed while nobody connects.
constexpr int kPollMillis = 200;
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
constexpr auto kClientReadTime = std::chrono::seconds(5);

// Reads up to the end of the request head, with a time limit of its own so a silent
// connection cannot hold the listener.
std::string ReadRequestHead(int fd) {
  std::string head;
  const auto until = std::chrono::steady_clock::now() + kClientReadTime;
  char buffer[2048];
  // The size is tested before each read, so the head can pass the limit by less than one buffer:
  // 16383 bytes plus 2048 gives at most 18431.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestBytes) {
    // The remaining time is computed anew each round, so the five seconds cover the whole head and
    // not each read. On timeout or error the caller gets what has arrived so far.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  return head;
}

void Answer(int fd, const char* status, const std::string& html) {
  const std::string response = std::string("HTTP/1.1 ") + status +
                               "\r\nContent-Type: text/html; charset=utf-8\r\n"
                               "Cache-Control: no-store\r\nConnection: close\r\n"
                               "Content-Length: " +
                               std::to_string(html.size()) + "\r\n\r\n" + html;
  std::size_t sent = 0;
  // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed connection
  // into an error return instead of a SIGPIPE that would end the game.
  while (sent < response.size()) {
    const ssize_t n = send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string Page(const char* title, const char* text) {
  return std::string("<!doctype html><html lang=\"en\"><meta charset=\"utf-8\"><title>") + title +
         "</title><body style=\"font-family:sans-serif;text-align:center;margin-top:4em\"><h1>" +
         title + "</h1><p>" + text + "</p></body></html>";
}

bool HasParameter(const std::string& query, const char* name) {
  // The name is compared together with its "=" and only where a parameter starts, so
  // "error_code=1" does not count as "error". In "state=1&code=x" the search for "code" fails at
  // 0, then matches at 8.
  const std::string key = std::string(name) + "=";
  for (std::size_t at = 0; at < query.size();) {
    if (query.compare(at, key.size(), key) == 0) return true;
    const auto amp = query.find('&', at);
    if (amp == std::string::npos) break;
    at = amp + 1;
  }
  return false;
}

}  // namespace

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this test, assigning an object to itself would close the descriptor and then keep its
  // number.
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

// The caller becomes responsible for closing the returned descriptor.
int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

LoopbackListener::LoopbackListener(std::string& error) {
  // Held locally until each step has succeeded: a failure closes it and leaves socket_ empty, so
  // IsOpen() implies a known port.
  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) {
    error = std::string("cannot open a socket: ") + std::strerror(errno);
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  // Binding to port 0 makes the system choose; getsockname then writes the chosen port back into
  // `address`.
  if (bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd.get(), 4) != 0 ||
      getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
    return;
  }
  port_ = ntohs(address.sin_port);
  socket_ = std::move(fd);
}

std::string LoopbackListener::RedirectUri() const {
  return "http://127.0.0.1:" + std::to_string(port_) + kPath;
}

std::optional<std::string> LoopbackListener::AwaitRedirect(
    std::chrono::steady_clock::time_point deadline, const std::function<bool()>& stopRequested) {
  while (socket_ && !stopRequested() && std::chrono::steady_clock::now() < deadline) {
    pollfd p{socket_.get(), POLLIN, 0};
    // A timeout and an interrupted poll are treated alike: back to the loop condition, which
    // checks for a stop and the deadline.
    if (poll(&p, 1, kPollMillis) <= 0) continue;
    UniqueFd client(accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client) continue;
    const std::string head = ReadRequestHead(client.get());
    // "GET /callback?code=...&state=... HTTP/1.1"
    const auto lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const auto firstSpace = line.find(' ');
    const auto lastSpace = line.rfind(' ');
    // A request line has two spaces around its target; with just one, first and last coincide and
    // the line is refused.
    if (line.rfind("GET ", 0) != 0 || firstSpace == lastSpace) {
      Answer(client.get(), "400 Bad Request", Page("Bad request", ""));
      continue;
    }
    // For "GET /callback?code=a&state=b HTTP/1.1" the spaces are at 3 and 28, so 24 characters
    // from 4 are taken; path is then "/callback" and query "code=a&state=b".
    const std::string target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const auto question = target.find('?');
    const std::string path = target.substr(0, question);
    const std::string query = question == std::string::npos ? "" : target.substr(question + 1);
    if (path != kPath || (!HasParameter(query, "code") && !HasParameter(query, "error"))) {
      // Browsers also ask for icons; only the provider's answer ends the wait.
      Answer(client.get(), "404 Not Found", Page("Not found", ""));
      continue;
    }
    const bool denied = HasParameter(query, "error");
    Answer(client.get(), "200 OK",
           denied ? Page("Sign-in not completed",
                         "You can close this window and return to Tintrix Effect.")
                  : Page("Signed in", "You can close this window and return to Tintrix Effect."));
    // Closes the listening socket, so a further call returns nullopt at once; port_ stays for the
    // address built next.
    socket_ = UniqueFd();  // one-shot
    return "http://127.0.0.1:" + std::to_string(port_) + target;
  }
  return std::nullopt;
}

}  // namespace services::google
