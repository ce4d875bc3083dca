/*
 * Stores callables of different types behind one signature by pairing raw bytes with a table of
 * functions that know the stored type. Emplace chooses the inline or boxed form and sets ops_;
 * afterwards calls, copies, moves and destruction go through that table without knowing which form
 * is in use. A null ops_ means empty, and storage_ then holds no live object.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 56>
class InlineFunction;

// A copyable callable like std::function, with room for `Capacity` bytes of captures in the object
// itself: a lambda holding a few pointers, numbers or even a std::function is stored without a heap
// allocation (std::function keeps only two pointers' worth inline, and only for trivially copyable
// captures). A larger callable still works, on the heap.
template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() noexcept = default;
  InlineFunction(std::nullptr_t) noexcept {}  // NOLINT: as std::function converts from nullptr

  // Excluding InlineFunction itself leaves copies of a non-const object to the copy constructor
  // instead of wrapping one in another. The invocable test removes this overload for callables
  // that do not match the signature.
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> &&
                                     std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& f) {  // NOLINT: implicit, as std::function's
    // A null pointer or an empty std::function yields an empty object, so the bool test reports it
    // correctly instead of finding a callable that cannot be called.
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
      if (!f) return;
    }
    Emplace<D>(std::forward<F>(f));
  }

  InlineFunction(const InlineFunction& o) {
    if (o.ops_ != nullptr) o.ops_->copy(storage_, o.storage_);
    ops_ = o.ops_;
  }
  InlineFunction(InlineFunction&& o) noexcept {
    if (o.ops_ != nullptr) o.ops_->move(storage_, o.storage_);
    ops_ = std::exchange(o.ops_, nullptr);
  }
  // The copy is made first: if it throws, the current callable is untouched. The move that follows
  // cannot throw.
  InlineFunction& operator=(const InlineFunction& o) {
    if (this != &o) {
      InlineFunction copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  // The old callable must be destroyed before its bytes are reused. Without the self check, Reset
  // would destroy the very value about to be moved.
  InlineFunction& operator=(InlineFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      if (o.ops_ != nullptr) o.ops_->move(storage_, o.storage_);
      ops_ = std::exchange(o.ops_, nullptr);
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  ~InlineFunction() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }

  // As with std::function, a const call may still change the callable's own state, hence the
  // const_cast.
  R operator()(Args... args) const {
    if (ops_ == nullptr) throw std::bad_function_call();
    return ops_->call(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
  }

 private:
  template <class T>
  struct IsStdFunction : std::false_type {};
  template <class S>
  struct IsStdFunction<std::function<S>> : std::true_type {};

  struct Ops {
    R (*call)(void*, Args&&...);
    void (*copy)(void* to, const void* from);
    void (*move)(void* to, void* from) noexcept;  // leaves `from` destroyed
    void (*destroy)(void*) noexcept;
  };

  // The move must not throw because Move is noexcept and runs inside noexcept moves. With the
  // default capacity, a 48-byte callable meeting the other conditions stays inline, while a
  // 64-byte one is boxed.
  template <class D>
  static constexpr bool kFits =
      sizeof(D) <= Capacity &&
      alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

  template <class D>
  struct Inline {
    // The bytes were declared as unsigned char, so launder is needed to reach the object built in
    // them.
    static D& Get(void* p) { return *std::launder(static_cast<D*>(p)); }
    static R Call(void* p, Args&&... a) { return std::invoke(Get(p), std::forward<Args>(a)...); }
    static void Copy(void* to, const void* from) {
      ::new (to) D(*std::launder(static_cast<const D*>(from)));
    }
    static void Move(void* to, void* from) noexcept {
      ::new (to) D(std::move(Get(from)));
      Get(from).~D();
    }
    static void Destroy(void* p) noexcept { Get(p).~D(); }
    // One constant table exists per stored type, so each object carries just a pointer to it.
    static constexpr Ops kOps{&Call, &Copy, &Move, &Destroy};
  };

  // Too large to keep inline: a unique_ptr to it is kept instead.
  template <class D>
  struct Boxed {
    using Box = std::unique_ptr<D>;
    static Box& Get(void* p) { return *std::launder(static_cast<Box*>(p)); }
    static R Call(void* p, Args&&... a) { return std::invoke(*Get(p), std::forward<Args>(a)...); }
    // Copies the callable itself into a new allocation, so two objects never share captured state.
    static void Copy(void* to, const void* from) {
      ::new (to) Box(std::make_unique<D>(**std::launder(static_cast<const Box*>(from))));
    }
    // Only the owning pointer moves; the callable stays at its heap address. This is why a type
    // whose own move may throw can be boxed.
    static void Move(void* to, void* from) noexcept {
      ::new (to) Box(std::move(Get(from)));
      Get(from).~Box();
    }
    static void Destroy(void* p) noexcept { Get(p).~Box(); }
    static constexpr Ops kOps{&Call, &Copy, &Move, &Destroy};
  };

  template <class D, class F>
  void Emplace(F&& f) {
    if constexpr (kFits<D>) {
      ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
      // Set only after construction succeeds, so a throwing constructor cannot leave a table that
      // points at an object that was never built.
      ops_ = &Inline<D>::kOps;
    } else {
      ::new (static_cast<void*>(storage_))
          typename Boxed<D>::Box(std::make_unique<D>(std::forward<F>(f)));
      ops_ = &Boxed<D>::kOps;
    }
  }

  // Clearing ops_ makes a second Reset harmless and prevents a double destroy.
  void Reset() noexcept {
    if (ops_ != nullptr) ops_->destroy(storage_);
    ops_ = nullptr;
  }

  static_assert(Capacity >= sizeof(void*), "room for at least the boxed form");
  // Aligned for any type kFits accepts, and left uninitialised because ops_ tells whether it holds
  // anything.
  alignas(std::max_align_t) unsigned char storage_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
