#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tintrix::testing {

// A stand-in backend on 127.0.0.1 that answers a board's requests from fixed texts and holds
// the answer to the entries list until Release(), so a test can let a load outlast the
// overlay's timeout and answer afterwards.
class HeldAnswerServer {
 public:
  // `entries` is the JSON array the list request answers with once released.
  explicit HeldAnswerServer(std::string entries);
  ~HeldAnswerServer();
  HeldAnswerServer(const HeldAnswerServer&) = delete;
  HeldAnswerServer& operator=(const HeldAnswerServer&) = delete;

  int port() const { return port_; }
  void Release() { released_ = true; }

 private:
  void Serve();
  void Answer(int connection);

  std::string entries_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> released_{false};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::vector<std::thread> handlers_;  // joined at the end, after the accepting thread
};

}  // namespace tintrix::testing
