#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace services::google {

// A socket descriptor closed when it goes out of scope.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  int release();
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The one-shot listener on 127.0.0.1 (an ephemeral port) that the browser is sent back to
// after the provider's page. It takes the first request on its path that carries an answer
// (code or error), tells the browser to return to the game, and stops listening.
class LoopbackListener {
 public:
  static constexpr const char* kPath = "/callback";

  // Empty `error` on success.
  explicit LoopbackListener(std::string& error);

  // "http://127.0.0.1:PORT/callback": the redirect address to register with the request.
  std::string RedirectUri() const;
  bool IsOpen() const { return static_cast<bool>(socket_); }

  // Waits for the redirect until `deadline` or until `stopRequested` says so (checked a few
  // times a second). Returns the full address the browser was sent to, or nullopt.
  std::optional<std::string> AwaitRedirect(std::chrono::steady_clock::time_point deadline,
                                           const std::function<bool()>& stopRequested);

 private:
  UniqueFd socket_;
  int port_ = 0;
};

}  // namespace services::google
