#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tintrix::server {

// A few threads for slow work (password hashing) with a bounded queue, so the slow work
// cannot occupy every HTTP worker and a flood is refused instead of queued without end.
class WorkerPool {
 public:
  WorkerPool(int threads, std::size_t maxQueued);
  ~WorkerPool();  // finishes queued work
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False when the queue is full or the pool is stopping.
  bool TryPost(std::function<void()> work);

 private:
  void Run();

  std::size_t maxQueued_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tintrix::server
