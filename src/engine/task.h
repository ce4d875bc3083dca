#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "engine/frame_pool.h"

// Resumable tasks on C++20 coroutines, stepped once per frame by the TaskScheduler.
//
//   Task<> Blink() { co_await WaitForSeconds(0.5f); ... }
//   StartTask(Blink());
//
// Write tasks as member or free functions taking their inputs by value: a coroutine lambda's
// captures die with the lambda object.
namespace engine {

class TaskScheduler;

struct TaskHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TaskHandle&) const = default;
};

// What a suspended task waits for.
struct TaskWait {
  enum class Kind { None, NextFrame, Seconds, Until };
  Kind kind = Kind::None;
  std::int64_t frame = 0;  // frame in which the wait began; resumption is in a later frame
  double resumeAt = 0;     // game time, for Seconds
  std::function<bool()> until;
};

// One running chain of tasks: a root and the task it currently waits in (its leaf).
struct TaskEntry {
  std::uint64_t id = 0;
  TaskScheduler* scheduler = nullptr;
  const void* owner = nullptr;
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;
  TaskWait wait;
  std::exception_ptr rootException;
  bool finished = false;
  bool cancelled = false;
  bool running = false;
  bool alive = true;
};

namespace detail {

struct PromiseBase {
  // Coroutine frames come from the frame pool, so starting a task in a game allocates nothing.
  static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    FramePool::Free(block, size);
  }

  TaskEntry* entry = nullptr;
  std::coroutine_handle<> continuation;
  std::exception_ptr exception;

  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      PromiseBase& p = h.promise();
      if (p.continuation) {
        if (p.entry) p.entry->leaf = p.continuation;
        return p.continuation;
      }
      if (p.entry) {
        p.entry->finished = true;
        p.entry->rootException = p.exception;
      }
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { exception = std::current_exception(); }
};

std::int64_t CurrentFrame(const TaskEntry* entry);
double CurrentTime(const TaskEntry* entry);

// Parks the awaiting coroutine on its entry with the given wait.
template <class P>
void Park(std::coroutine_handle<P> h, TaskWait wait) {
  TaskEntry* e = h.promise().entry;
  e->wait = std::move(wait);
  e->leaf = h;
}

class ErasedTask;

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task;

namespace detail {
template <class T>
struct TaskPromise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};
template <>
struct TaskPromise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
};
}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }

  // Awaiting a task runs its first part at once and resumes the awaiter when it completes,
  // with its result (or its exception).
  struct Awaiter {
    Handle h;
    bool await_ready() const noexcept { return !h || h.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      auto& pp = parent.promise();
      h.promise().entry = pp.entry;
      h.promise().continuation = parent;
      if (pp.entry) pp.entry->leaf = h;
      return h;
    }
    T await_resume() {
      if (h.promise().exception) std::rethrow_exception(h.promise().exception);
      if constexpr (!std::is_void_v<T>) return std::move(*h.promise().value);
    }
  };
  Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

 private:
  friend class detail::ErasedTask;
  Handle Release() { return std::exchange(h_, {}); }
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  return Task<T>(Task<T>::Handle::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  return Task<void>(Task<void>::Handle::from_promise(*this));
}

// A task of any result type, handed to the scheduler as a root.
class ErasedTask {
 public:
  template <class T>
  explicit ErasedTask(Task<T>&& task) {
    auto h = task.Release();
    if (h) {
      handle_ = h;
      promise_ = &h.promise();
    }
  }
  ErasedTask(ErasedTask&& o) noexcept
      : handle_(std::exchange(o.handle_, {})), promise_(std::exchange(o.promise_, nullptr)) {}
  ErasedTask(const ErasedTask&) = delete;
  ~ErasedTask() {
    if (handle_) handle_.destroy();
  }
  std::coroutine_handle<> Release() {
    promise_ = nullptr;
    return std::exchange(handle_, {});
  }
  PromiseBase* promise() const { return promise_; }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  std::coroutine_handle<> handle_;
  PromiseBase* promise_ = nullptr;
};
}  // namespace detail

// Resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    detail::Park(h, {TaskWait::Kind::NextFrame, detail::CurrentFrame(h.promise().entry), 0, {}});
  }
  void await_resume() const noexcept {}
};

// Resume once `seconds` of game time have passed; always in a later frame, even for 0.
struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    TaskEntry* e = h.promise().entry;
    detail::Park(
        h,
        {TaskWait::Kind::Seconds, detail::CurrentFrame(e), detail::CurrentTime(e) + seconds, {}});
  }
  void await_resume() const noexcept {}
};

// Resume in the first later frame in which `condition` holds (checked once per frame).
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    detail::Park(h, {TaskWait::Kind::Until, detail::CurrentFrame(h.promise().entry), 0,
                     std::move(condition)});
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
