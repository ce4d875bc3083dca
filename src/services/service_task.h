#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/engine.h"

namespace services {

// One inner error of a failed operation: a status code with its name and a message.
struct ServiceError {
  int code = 0;
  std::string name;
  std::string message;
};

enum class TaskStatus { Running, Completed, Faulted, Canceled };

// The result of an asynchronous service operation, as hosted-service clients hand it out: it ends
// completed (with a result), faulted (with an error text and inner errors) or cancelled.
// Continuations always run on the main thread, in a frame later than the one that finished the task
// or added them, never inside the call that finishes it.
template <class T = std::monostate>
class ServiceTask {
 public:
  using Continuation = std::function<void(const ServiceTask&)>;

  ServiceTask() : state_(std::make_shared<State>()) {}

  TaskStatus status() const { return state_->status; }
  // True once the task has ended in any way.
  bool IsCompleted() const { return state_->status != TaskStatus::Running; }
  bool IsCompletedSuccessfully() const { return state_->status == TaskStatus::Completed; }
  bool IsFaulted() const { return state_->status == TaskStatus::Faulted; }
  bool IsCanceled() const { return state_->status == TaskStatus::Canceled; }

  // Valid only when completed successfully.
  const T& Result() const { return *state_->result; }
  const std::string& Error() const { return state_->error; }
  const std::vector<ServiceError>& InnerErrors() const { return state_->innerErrors; }

  void ContinueWith(Continuation continuation) const {
    if (IsCompleted()) {
      Post(std::move(continuation));
    } else {
      state_->continuations.push_back(std::move(continuation));
    }
  }

  // Finishing side, main thread only. A task ends once; later calls are ignored.
  void SetResult(T value) const {
    if (IsCompleted()) return;
    state_->result = std::move(value);
    Finish(TaskStatus::Completed);
  }
  void SetFaulted(std::string error, std::vector<ServiceError> innerErrors = {}) const {
    if (IsCompleted()) return;
    state_->error = std::move(error);
    state_->innerErrors = std::move(innerErrors);
    Finish(TaskStatus::Faulted);
  }
  void SetCanceled() const {
    if (IsCompleted()) return;
    Finish(TaskStatus::Canceled);
  }

 private:
  struct State {
    TaskStatus status = TaskStatus::Running;
    std::optional<T> result;
    std::string error;
    std::vector<ServiceError> innerErrors;
    std::vector<Continuation> continuations;
  };

  void Finish(TaskStatus status) const {
    state_->status = status;
    auto continuations = std::move(state_->continuations);
    state_->continuations.clear();
    for (auto& continuation : continuations)
      Post(std::move(continuation));
  }

  void Post(Continuation continuation) const {
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) return;  // the game is shutting down: nobody is left to continue
    engine->mainThread().Post([task = *this, fn = std::move(continuation)] { fn(task); });
  }

  std::shared_ptr<State> state_;
};

}  // namespace services
