#pragma once

#include <memory>
#include <vector>

#include "engine/task.h"
#include "engine/time.h"

namespace engine {

// Runs the resumable tasks of one engine: every task, owned by a component or free, is resumed
// at most once per frame when what it waits for has come.
class TaskScheduler {
 public:
  explicit TaskScheduler(const TimeState& time);
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Takes the task, runs its first part at once, and returns a handle (empty when the task
  // finished within that first part). `owner` groups tasks for StopAllOwnedBy.
  template <class T>
  TaskHandle Start(Task<T> task, const void* owner = nullptr) {
    return StartErased(detail::ErasedTask(std::move(task)), owner);
  }
  TaskHandle StartErased(detail::ErasedTask task, const void* owner);

  bool IsRunning(TaskHandle handle) const;
  void Stop(TaskHandle handle);
  void StopAllOwnedBy(const void* owner);
  void StopAll();
  int RunningCount() const;

  // One frame's pass: resumes every task whose wait is over.
  void Tick();

  std::int64_t frame() const { return time_.frameCount; }
  double time() const { return time_.time; }

 private:
  void Resume(TaskEntry& entry);
  void Finish(TaskEntry& entry);
  bool Ready(const TaskEntry& entry) const;
  void Compact();

  const TimeState& time_;
  static constexpr std::size_t kEntriesReserved = 64;

  std::vector<std::unique_ptr<TaskEntry>> entries_;
  std::vector<std::unique_ptr<TaskEntry>> spare_;  // finished entries, kept for reuse
  std::uint64_t nextId_ = 0;
  int ticking_ = 0;
};

}  // namespace engine
