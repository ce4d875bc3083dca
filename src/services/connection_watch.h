#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace engine {
class MainThreadQueue;
}

namespace services {

// Follows the backend's connection stream (server-sent events) on a thread of its own: connected
// while the stream is open and beats, disconnected when it ends, breaks or falls silent; it then
// reconnects. Each change reaches `onChange` on the main thread. Stops when destroyed.
class ConnectionWatch {
 public:
  ConnectionWatch(engine::MainThreadQueue& mainThread, std::string url,
                  std::function<void(bool)> onChange);
  ~ConnectionWatch();
  ConnectionWatch(const ConnectionWatch&) = delete;
  ConnectionWatch& operator=(const ConnectionWatch&) = delete;

  // Seconds without a beat after which the stream counts as broken (the backend beats every 15).
  static constexpr long kSilenceSeconds = 25;
  static constexpr int kReconnectSeconds = 5;

 private:
  void Loop();
  void Report(bool connected);

  engine::MainThreadQueue& mainThread_;
  std::string url_;
  std::function<void(bool)> onChange_;
  std::atomic<bool> stopping_{false};
  bool reported_ = false;
  bool last_ = false;
  std::string pending_;
  std::thread thread_;

  friend struct ConnectionWatchCallbacks;
};

}  // namespace services
