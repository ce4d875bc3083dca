#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "http/Response.h"

namespace tintrix::server {

// The connection signal behind ".info/connected": a server-sent event stream that says
// "true" at once and again at every heartbeat, and "false" when the server shuts down. A
// client counts itself connected while the stream is open and beating.
class ConnectionWatch {
 public:
  ConnectionWatch(int heartbeatSeconds, int maxStreams);

  // The streaming answer; 503 when too many streams are open.
  Response Open();
  // Ends every stream (each sends "false" first). Later streams end at once.
  void Stop();

 private:
  void Run(const Response::Write& write);

  std::chrono::seconds heartbeat_;
  int maxStreams_;
  std::atomic<int> open_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace tintrix::server
