/*
 * Answers HTTP requests on loopback with fixed JSON, using one thread to accept and one per
 * connection to reply. Serve hands each connection to Answer, so a list reply that is being held
 * does not block other requests.
 */
#include "held_answer_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tintrix::testing {

namespace {
std::string Reply(int status, const std::string& body) {
  // The exact body length and the close header tell the client where the reply ends.
  return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
         "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}
}  // namespace

HeldAnswerServer::HeldAnswerServer(std::string entries) : entries_(std::move(entries)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0) {
    throw std::runtime_error("the held-answer server could not listen on loopback");
  }
  socklen_t length = sizeof address;
  // The port was left at zero for the system to choose, so the real one is read back here.
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

HeldAnswerServer::~HeldAnswerServer() {
  stopping_ = true;
  // Held handlers must be let go before they are joined, or the join would never return. The
  // accepting thread is joined first because it adds to handlers_.
  released_ = true;
  thread_.join();
  for (std::thread& handler : handlers_)
    handler.join();
  close(listener_);
}

void HeldAnswerServer::Serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // The 20 ms limit lets the loop notice stopping_ even when nobody connects.
    if (poll(&waiting, 1, 20) <= 0) continue;
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    handlers_.emplace_back([this, connection] { Answer(connection); });
  }
}

// One request per connection; the list waits for the release (or the server's end).
void HeldAnswerServer::Answer(int connection) {
  char buffer[4096];
  const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
  const std::string request(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  std::string reply;
  // Tested first; the question mark keeps "/entries/me" out of the held branch.
  if (request.find("/entries?") != std::string::npos) {
    while (!released_)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    reply = Reply(200, "{\"entries\":" + entries_ + "}");
  } else if (request.rfind("GET ", 0) != 0) {
    reply = Reply(200, R"({"entry":null})");  // uploads and deletions just succeed
  } else if (request.find("/entries/me") != std::string::npos) {
    reply = Reply(404, R"({"error":"ENTRY_NOT_FOUND","message":"no entry"})");
  } else if (request.find("/count") != std::string::npos) {
    reply = Reply(200, R"({"count":1})");
  } else {
    reply = Reply(200, R"({"status":"ok"})");
  }
  // A client that timed out may have hung up; without this flag, writing to it could end the
  // process with SIGPIPE.
  send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
  close(connection);
}

}  // namespace tintrix::testing
