// Holds many idle and trickling connections against a running server while a newcomer asks
// GET /healthz again and again, and reports how long each newcomer waited. Run by
// bench/server/front-door, never by the tests.
#include <arpa/inet.h>
#include <fmt/core.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Connect(int port, const std::string& from) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in source{};
  source.sin_family = AF_INET;
  ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
  // The bind has to come before the connect; otherwise the kernel chooses the source address
  // itself and `from` has no effect.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Milliseconds from connecting to a complete 200 answer, or -1.
double Newcomer(int port, int timeoutMillis) {
  // The clock starts before the connect, so time spent getting a connection is part of the
  // reported wait.
  const auto started = Clock::now();
  const int fd = Connect(port, "127.0.0.1");
  if (fd < 0) return -1;
  const std::string request = "GET /healthz HTTP/1.1\r\nHost: load\r\nConnection: close\r\n\r\n";
  std::string answer;
  bool ok = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size());
  // The request asks for "Connection: close", so the answer is read until the server ends the
  // connection. The time left is worked out anew on each turn, so an answer arriving in small
  // pieces cannot stretch the limit: with 1000 ms allowed and 300 ms gone, poll waits at most 700
  // ms.
  while (ok) {
    const auto left =
        timeoutMillis -
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    pollfd wait{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) <= 0) {
      ok = false;
      break;
    }
    char piece[4096];
    const auto n = ::recv(fd, piece, sizeof piece, 0);
    // Both an orderly close (0) and a receive error (-1) end the reading without clearing `ok`;
    // the text received so far then decides the outcome.
    if (n <= 0) break;
    answer.append(piece, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // rfind with position 0 is a prefix test: the status line must come first, while "ok" in quotes
  // may stand anywhere in the answer.
  if (!ok || answer.rfind("HTTP/1.1 200", 0) != 0 || answer.find("\"ok\"") == std::string::npos) {
    return -1;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// How many of `fds` the server has closed.
int CountClosed(std::vector<int>& fds) {
  std::vector<pollfd> waits;
  for (const int fd : fds)
    waits.push_back({fd, POLLIN, 0});
  ::poll(waits.data(), waits.size(), 0);
  int closed = 0;
  for (const auto& wait : waits) {
    // A closed connection shows up as readable, hence POLLIN. Bytes the server sent would count as
    // closed too, which fits here because none of these connections has completed a request.
    if (wait.revents & (POLLIN | POLLHUP | POLLERR)) ++closed;
  }
  return closed;
}

// Returns the value of the first line in /proc/PID/status that begins with `field`, without its
// name and leading blanks: "VmRSS:\t  5120 kB" gives "5120 kB". An unreadable file or an absent
// field gives "?".
std::string ServerStatus(int pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) {
      line.erase(0, line.find(':') + 1);
      line.erase(0, line.find_first_not_of(" \t"));
      return line;
    }
  }
  return "?";
}

// Takes its own copy to sort, so the caller's samples keep their order. The rank is rounded down
// without interpolation: for 200 values and 0.99, 0.99 * 199 = 197.01 picks index 197. No samples
// give 0.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Holds idle and trickling connections while newcomers are timed");
  int port = 0, idleCount = 10000, trickleCount = 128, seconds = 20, serverPid = 0;
  int perAddress = 500;
  app.add_option("--port", port)->required();
  app.add_option("--idle", idleCount);
  app.add_option("--trickle", trickleCount);
  app.add_option("--seconds", seconds);
  app.add_option("--per-address", perAddress, "connections per loopback source address");
  app.add_option("--server-pid", serverPid, "for the server's memory and threads");
  CLI11_PARSE(app, argc, argv);

  // Read before the first connection opens, so that the later reading shows what holding them
  // adds.
  std::string baseline = serverPid ? ServerStatus(serverPid, "VmRSS") : "?";
  const auto source = [&](int index) {
    return "127.0.1." + std::to_string(1 + index / perAddress);
  };
  std::vector<int> idle;
  const auto openedAt = Clock::now();
  for (int i = 0; i < idleCount; ++i) {
    const int fd = Connect(port, source(i));
    if (fd < 0) {
      fmt::print(stderr, "front-door-load: connection {} failed\n", i);
      return 1;
    }
    idle.push_back(fd);
  }
  const double openSeconds = std::chrono::duration<double>(Clock::now() - openedAt).count();
  std::vector<int> tricklers;
  // Tricklers use a range of their own, 64 to an address, so they do not count against the
  // addresses of the idle connections.
  for (int i = 0; i < trickleCount; ++i) {
    const int fd = Connect(port, "127.0.2." + std::to_string(1 + i / 64));
    if (fd < 0) return 1;
    tricklers.push_back(fd);
  }
  // The long header value makes the request 4134 bytes. At one byte a second, a run of 20 seconds
  // ends long before the header does.
  const std::string header =
      "GET /healthz HTTP/1.1\r\nX-Trickle: " + std::string(4096, 't') + "\r\n\r\n";
  std::vector<double> waits;
  int unanswered = 0;
  // One offset serves all tricklers, since each is sent the same byte on the same turn.
  std::size_t byte = 0;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  auto nextTrickle = Clock::now();
  while (Clock::now() < end) {
    if (Clock::now() >= nextTrickle) {  // every trickler: one byte a second
      // MSG_DONTWAIT keeps a full socket from delaying the newcomers, and MSG_NOSIGNAL keeps a
      // connection closed by the server from ending the program. Results are ignored because
      // closed connections are counted at the end.
      for (const int fd : tricklers)
        ::send(fd, header.data() + byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      ++byte;
      // Advances from the planned time, not from now, so a turn delayed by a slow newcomer is
      // caught up and the average stays at one byte a second.
      nextTrickle += std::chrono::seconds(1);
    }
    const double waited = Newcomer(port, 1000);
    if (waited < 0) {
      ++unanswered;
    } else {
      waits.push_back(waited);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const int idleClosed = CountClosed(idle);
  const int tricklersClosed = CountClosed(tricklers);
  fmt::print("| idle connections held | {} of {} (opened in {:.1f} s) |\n", idleCount - idleClosed,
             idleCount, openSeconds);
  fmt::print("| trickling connections held | {} of {} (1 byte/s each) |\n",
             trickleCount - tricklersClosed, trickleCount);
  fmt::print("| newcomers answered within 1 s | {} of {} |\n", waits.size(),
             waits.size() + static_cast<std::size_t>(unanswered));
  fmt::print("| newcomer wait p50 / p99 / max | {:.2f} / {:.2f} / {:.2f} ms |\n",
             Percentile(waits, 0.5), Percentile(waits, 0.99), Percentile(waits, 1.0));
  if (serverPid) {
    fmt::print("| server resident memory | {} before, {} holding them |\n", baseline,
               ServerStatus(serverPid, "VmRSS"));
    fmt::print("| server threads | {} |\n", ServerStatus(serverPid, "Threads"));
  }
  // The connections are closed only after the server's memory and threads have been read, as those
  // rows describe the server while it holds them.
  for (const int fd : idle)
    ::close(fd);
  for (const int fd : tricklers)
    ::close(fd);
  // Success needs every newcomer answered and every idle connection still open. Closed tricklers
  // are reported but do not change the exit code.
  return unanswered == 0 && idleClosed == 0 ? 0 : 1;
}
