#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

namespace detail {
// Shared by an event and the subscriptions to it. The event clears `owner` when it goes, so a
// subscription that outlives it finds nothing to remove instead of a dangling event.
struct EventLink {
  void* owner = nullptr;
  bool (*remove)(void* owner, ListenerId id) = nullptr;
};
}  // namespace detail

// A listener held by its owner: it is removed when the subscription is reset, assigned over or
// destroyed, whichever event it belongs to and even when that event is already gone.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& o) noexcept
      : link_(std::move(o.link_)), id_(std::exchange(o.id_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      link_ = std::move(o.link_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Whether a listener is held on an event that still exists.
  bool Connected() const noexcept { return link_ != nullptr && link_->owner != nullptr; }

  void Reset() noexcept {
    if (link_ != nullptr && link_->owner != nullptr) link_->remove(link_->owner, id_);
    link_.reset();
    id_ = 0;
  }

 private:
  template <class... Args>
  friend class Event;
  Subscription(std::shared_ptr<detail::EventLink> link, ListenerId id)
      : link_(std::move(link)), id_(id) {}

  std::shared_ptr<detail::EventLink> link_;
  ListenerId id_ = 0;
};

// A multicast event: a list of callbacks. Add returns a Subscription that removes the listener
// when it goes; AddListener returns a bare id for Remove, for listeners that manage themselves
// (one-shot handlers, listeners for the event's whole life). Adding the same function twice calls
// it twice. Listeners may be added or removed while the event is being raised: removed ones are
// not called again, added ones are first called by the next raise. Main thread only.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    if (link_ != nullptr) link_->owner = nullptr;
  }

  Subscription Add(Handler handler) {
    const ListenerId id = AddEntry(std::move(handler), false);
    if (link_ == nullptr) {
      // One link for the event's life, so subscribing costs no more than a listener.
      link_ = std::make_shared<detail::EventLink>(
          detail::EventLink{this, [](void* owner, ListenerId listener) {
                              return static_cast<Event*>(owner)->Remove(listener);
                            }});
    }
    return Subscription(link_, id);
  }
  ListenerId AddListener(Handler handler) { return AddEntry(std::move(handler), false); }

  bool Remove(ListenerId id) {
    for (auto& entry : entries_) {
      if (entry.id == id && entry.alive) {
        Drop(entry);
        return true;
      }
    }
    return false;
  }

  void Invoke(Args... args) {
    ++depth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      // A deque keeps the running handler in place while listeners are added.
      if (entries_[i].alive) entries_[i].handler(args...);
    }
    if (--depth_ == 0) {
      if (retiring_) RetireNow();
      if (dead_ > 0) Compact();
    }
  }

  bool HasListeners() const { return ListenerCount() > 0; }
  int ListenerCount() const {
    int n = 0;
    for (const auto& entry : entries_)
      n += entry.alive ? 1 : 0;
    return n;
  }
  void Clear() {
    for (auto& entry : entries_) {
      if (entry.alive) Drop(entry);
    }
  }

 protected:
  struct Entry {
    ListenerId id = 0;
    Handler handler;
    bool persistent = false;
    bool alive = true;
    bool retiring = false;  // removed during a raise that still calls it
  };

  ListenerId AddEntry(Handler handler, bool persistent) {
    ListenerId id = ++nextId_;
    entries_.push_back({id, std::move(handler), persistent, true});
    return id;
  }

  // Removed handlers stay in place (they may be running) until no raise is in progress.
  void Drop(Entry& entry) {
    entry.alive = false;
    ++dead_;
    if (depth_ == 0) Compact();
  }

  // Removal that lets the raise in progress, if any, still call the entry.
  void DropAfterRaise(Entry& entry) {
    if (depth_ == 0) {
      Drop(entry);
      return;
    }
    entry.retiring = true;
    retiring_ = true;
  }

  void RetireNow() {
    retiring_ = false;
    for (auto& entry : entries_) {
      if (entry.alive && entry.retiring) Drop(entry);
    }
  }

  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
    dead_ = 0;
  }

  std::deque<Entry> entries_;
  ListenerId nextId_ = 0;
  int depth_ = 0;
  int dead_ = 0;
  bool retiring_ = false;
  std::shared_ptr<detail::EventLink> link_;
};

// The event of a UI control (a button's click, a slider's change). Listeners bound by the scene
// builder are persistent; RemoveAllListeners removes only those added at run time. A control's
// event is one act of the player: every listener present when it is raised hears it, even when
// an earlier one hides the control and so removes the others.
template <class... Args>
class UIEvent : public Event<Args...> {
  using Base = Event<Args...>;

 public:
  using typename Base::Handler;

  ListenerId AddPersistentListener(Handler handler) {
    return this->AddEntry(std::move(handler), true);
  }
  bool RemoveListener(ListenerId id) { return this->Remove(id); }

  void RemoveAllListeners() {
    for (auto& entry : this->entries_) {
      if (entry.alive && !entry.persistent) this->DropAfterRaise(entry);
    }
  }

  int RuntimeListenerCount() const {
    int n = 0;
    for (const auto& entry : this->entries_)
      n += (entry.alive && !entry.retiring && !entry.persistent) ? 1 : 0;
    return n;
  }
};

}  // namespace engine
