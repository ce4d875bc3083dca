#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {
class Engine;
}

namespace services {

// One worker thread for the service clients' slow work off the main thread: the embedded
// backend's start, the session file. Jobs run in order; each job's `then` runs on the main
// thread in a later frame. Headless runs wait for it before each frame, as for the web client.
class BackgroundQueue {
 public:
  explicit BackgroundQueue(engine::Engine& engine);
  ~BackgroundQueue();  // finishes the jobs already queued
  BackgroundQueue(const BackgroundQueue&) = delete;
  BackgroundQueue& operator=(const BackgroundQueue&) = delete;

  // The queue of the current engine, made on first use.
  static BackgroundQueue& Get();

  // `work` runs on the worker; `then`, if given, on the main thread afterwards.
  void Run(std::function<void()> work, std::function<void()> then = nullptr);
  // Blocks until every job queued so far has run and posted its continuation.
  void WaitIdle();

 private:
  void Loop();

  engine::Engine& engine_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  int busy_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace services
