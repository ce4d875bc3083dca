/*
 * Runs queued jobs one at a time on a single worker thread and posts their continuations to the
 * main thread. mutex_ guards the job list, busy_ and stopping_; wake_ rouses the worker and idle_
 * releases WaitIdle.
 */
#include "services/background_queue.h"

#include "engine/engine.h"

namespace services {

BackgroundQueue::BackgroundQueue(engine::Engine& engine) : engine_(engine) {
  thread_ = std::thread([this] { Loop(); });
}

BackgroundQueue::~BackgroundQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

BackgroundQueue& BackgroundQueue::Get() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* queue = e.GetService<BackgroundQueue>()) return *queue;
  BackgroundQueue& queue = e.AddService<BackgroundQueue>(e);
  e.AddSynchronousWait([&queue] { queue.WaitIdle(); });
  return queue;
}

void BackgroundQueue::Run(std::function<void()> work, std::function<void()> then) {
  {
    std::lock_guard lock(mutex_);
    // Counts from queuing until the job has finished, continuation posted, so WaitIdle cannot slip
    // through between the two.
    ++busy_;
    jobs_.push_back([this, work = std::move(work), then = std::move(then)]() mutable {
      work();
      if (then) engine_.mainThread().Post(std::move(then));
    });
  }
  wake_.notify_one();
}

void BackgroundQueue::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return busy_ == 0; });
}

void BackgroundQueue::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Reached with an empty list only when stopping, so the destructor's join waits for the
    // remaining jobs.
    if (jobs_.empty()) return;  // stopping, and nothing left to finish
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    // Released while the job runs, so other threads, and the job itself, can call Run.
    lock.unlock();
    job();
    lock.lock();
    --busy_;
    idle_.notify_all();
  }
}

}  // namespace services
