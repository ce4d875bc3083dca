/*
 * Drives coroutine chains through reusable entries. Starting a task resumes its root at once; each
 * wait then parks a condition and the leaf to resume on the entry, and Tick resumes that leaf when
 * Ready agrees. Finish destroys the coroutine frames but leaves the dead entry in place until
 * Compact moves it to the spares. Task code can start or stop tasks in the middle of a pass, so
 * ticking_ counts the nested calls and compaction waits until it is back to zero.
 */
#include "engine/task_scheduler.h"

#include <string>

#include "engine/log.h"

namespace engine {

namespace detail {
std::int64_t CurrentFrame(const TaskEntry* entry) {
  return entry->scheduler->frame();
}
double CurrentTime(const TaskEntry* entry) {
  return entry->scheduler->time();
}
}  // namespace detail

TaskScheduler::TaskScheduler(const TimeState& time) : time_(time) {
  entries_.reserve(kEntriesReserved);
  spare_.reserve(kEntriesReserved);
  // Half of the 64 reserved entries are built up front, so the first 32 simultaneous tasks need no
  // new entry.
  for (std::size_t i = 0; i < kEntriesReserved / 2; ++i)
    spare_.push_back(std::make_unique<TaskEntry>());
}

TaskScheduler::~TaskScheduler() {
  StopAll();
}

TaskHandle TaskScheduler::StartErased(detail::ErasedTask task, const void* owner) {
  if (!task.valid()) return {};
  std::unique_ptr<TaskEntry> entry;
  if (spare_.empty()) {
    entry = std::make_unique<TaskEntry>();
  } else {
    entry = std::move(spare_.back());
    spare_.pop_back();
  }
  entry->id = ++nextId_;
  entry->scheduler = this;
  entry->owner = owner;
  // Must come before Release, which clears the promise pointer, and before the first resume,
  // because awaiters find their entry through the promise.
  task.promise()->entry = entry.get();
  entry->root = task.Release();
  entry->leaf = entry->root;
  // Entries live on the heap, so this reference holds even if the first part starts more tasks and
  // entries_ grows.
  TaskEntry& ref = *entry;
  entries_.push_back(std::move(entry));
  const TaskHandle handle{ref.id};
  ++ticking_;
  Resume(ref);
  // Read before Compact, which resets a finished entry to its defaults, where alive is true again.
  const bool alive = ref.alive;
  if (--ticking_ == 0) Compact();
  return alive ? handle : TaskHandle{};
}

void TaskScheduler::Resume(TaskEntry& entry) {
  entry.running = true;
  entry.wait.kind = TaskWait::Kind::None;
  entry.wait.until = nullptr;
  entry.leaf.resume();
  entry.running = false;
  // A task stopped from within its own call is destroyed here, once it has suspended.
  if (entry.finished || entry.cancelled) Finish(entry);
}

// Never compacts: callers hold references into entries_; compaction waits for the outermost call.
void TaskScheduler::Finish(TaskEntry& entry) {
  if (!entry.alive) return;
  entry.alive = false;
  // Destructors run by destroying the frames may stop other tasks; the raised count keeps those
  // calls from compacting.
  ++ticking_;
  if (entry.rootException) {
    try {
      std::rethrow_exception(entry.rootException);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("A task ended with an error: ") + e.what());
    } catch (...) {
      Debug::LogError("A task ended with an unknown error");
    }
  }
  // Destroying the root frame destroys the tasks it awaits, down the chain.
  auto root = std::exchange(entry.root, {});
  if (root) root.destroy();
  --ticking_;
}

bool TaskScheduler::Ready(const TaskEntry& entry) const {
  const TaskWait& w = entry.wait;
  // A wait begun in frame 10 is refused for all of frame 10, so even a zero-second wait resumes in
  // frame 11 at the earliest.
  if (time_.frameCount <= w.frame) return false;
  switch (w.kind) {
    case TaskWait::Kind::None:
      return false;
    case TaskWait::Kind::NextFrame:
      return true;
    case TaskWait::Kind::Seconds:
      return time_.time + kTimeEpsilon >= w.resumeAt;
    case TaskWait::Kind::Until:
      return !w.until || w.until();
  }
  return false;
}

void TaskScheduler::Tick() {
  ++ticking_;
  // Tasks started during this pass have already run their first part, so the count fixed here
  // leaves them for the next Tick.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TaskEntry& entry = *entries_[i];
    if (entry.alive && !entry.running && Ready(entry)) Resume(entry);
  }
  if (--ticking_ == 0) Compact();
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
  for (const auto& e : entries_) {
    if (e->id == handle.id) return e->alive && !e->cancelled;
  }
  return false;
}

void TaskScheduler::Stop(TaskHandle handle) {
  if (!handle) return;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    TaskEntry& e = *entries_[i];
    if (e.id != handle.id || !e.alive) continue;
    if (e.running) {
      e.cancelled = true;  // finished when it next suspends
    } else {
      Finish(e);
      if (ticking_ == 0) Compact();
    }
    return;
  }
}

void TaskScheduler::StopAllOwnedBy(const void* owner) {
  ++ticking_;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    TaskEntry& e = *entries_[i];
    if (!e.alive || e.owner != owner) continue;
    if (e.running) {
      e.cancelled = true;
    } else {
      Finish(e);
    }
  }
  if (--ticking_ == 0) Compact();
}

void TaskScheduler::StopAll() {
  ++ticking_;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    TaskEntry& e = *entries_[i];
    if (!e.alive) continue;
    if (e.running) {
      e.cancelled = true;
    } else {
      Finish(e);
    }
  }
  if (--ticking_ == 0) Compact();
}

// Counts a cancelled task until it has suspended and been finished, whereas IsRunning already
// reports it as stopped.
int TaskScheduler::RunningCount() const {
  int n = 0;
  for (const auto& e : entries_)
    n += e->alive ? 1 : 0;
  return n;
}

// Finished entries go to the spares, to be reused by the next task.
void TaskScheduler::Compact() {
  // Survivors slide forward in order: with A alive, B dead and C alive, C moves to slot 1, kept
  // ends at 2 and the resize drops the emptied tail.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->alive) {
      if (kept != i) entries_[kept] = std::move(entries_[i]);
      ++kept;
    } else {
      *entries_[i] = TaskEntry{};  // lets go of a stopped wait's condition and its captures now
      spare_.push_back(std::move(entries_[i]));
    }
  }
  entries_.resize(kept);
}

}  // namespace engine
