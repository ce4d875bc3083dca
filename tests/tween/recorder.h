#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "tween/tween_manager.h"

namespace tween::testing {

// A tweened value that counts its writes.
template <class T>
struct Property {
  T value{};
  int writes = 0;

  explicit Property(T initial = T{}) : value(initial) {}
  std::function<T()> Get() {
    return [this] { return value; };
  }
  std::function<void(T)> Set() {
    return [this](T v) {
      value = v;
      ++writes;
    };
  }
};

// A manager stepped at a fixed rate, with the number of the Update in progress or last run, so
// callbacks can record when they ran.
class Clock {
 public:
  explicit Clock(TweenManager& manager, float dt = 0.01f) : manager_(manager), dt_(dt) {}

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      ++update_;
      manager_.Update(dt_);
    }
  }
  int update() const { return update_; }

 private:
  TweenManager& manager_;
  float dt_;
  int update_ = 0;
};

// Events with the Update they happened in.
class EventLog {
 public:
  explicit EventLog(const Clock& clock) : clock_(clock) {}

  std::function<void()> Note(std::string name) {
    return [this, name = std::move(name)] { events_.emplace_back(name, clock_.update()); };
  }
  const std::vector<std::pair<std::string, int>>& events() const { return events_; }

 private:
  const Clock& clock_;
  std::vector<std::pair<std::string, int>> events_;
};

}  // namespace tween::testing
