#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work posted by worker threads, run on the main thread at the start of the next frame.
class MainThreadQueue {
 public:
  void Post(std::function<void()> work);
  // Runs everything posted so far (work posted meanwhile waits for the next drain).
  void Drain();
  std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;
};

}  // namespace engine
