/*
 * Chainable calls that build and configure a sequence by forwarding to the core with its slot
 * reference. Each returns a copy of the handle, which names the same sequence, so a chain goes on
 * even when a call was skipped for want of a core.
 */
#include "tween/sequence_handle.h"

#include <utility>

#include "tween/core.h"

namespace tween {

SequenceHandle SequenceHandle::Append(const Handle& item) {
  // A slot reference has meaning only in the core that issued it, so an item from another manager,
  // or a default handle, is left out.
  if (core_ != nullptr && item.core_ == core_) {
    core_->Insert(ref_, item.ref_, detail::Placement::Append, 0);
  }
  return *this;
}

SequenceHandle SequenceHandle::Join(const Handle& item) {
  if (core_ != nullptr && item.core_ == core_) {
    core_->Insert(ref_, item.ref_, detail::Placement::Join, 0);
  }
  return *this;
}

SequenceHandle SequenceHandle::Insert(float time, const Handle& item) {
  if (core_ != nullptr && item.core_ == core_) {
    // The time counts for this placement; Append and Join pass 0.
    core_->Insert(ref_, item.ref_, detail::Placement::At, time);
  }
  return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) {
  if (core_ != nullptr) core_->AppendInterval(ref_, seconds);
  return *this;
}

SequenceHandle SequenceHandle::PrependInterval(float seconds) {
  if (core_ != nullptr) core_->PrependInterval(ref_, seconds);
  return *this;
}

SequenceHandle SequenceHandle::AppendCallback(Callback fn) {
  // The callback is taken by value and moved on, which spares a copy of its captures. Without a
  // core it is simply destroyed on return.
  if (core_ != nullptr) core_->AppendCallback(ref_, std::move(fn));
  return *this;
}

SequenceHandle SequenceHandle::InsertCallback(float time, Callback fn) {
  if (core_ != nullptr) core_->InsertCallback(ref_, time, std::move(fn));
  return *this;
}

SequenceHandle SequenceHandle::SetLoops(int count, LoopType type) {
  if (core_ != nullptr) core_->SetLoops(ref_, count, type);
  return *this;
}

SequenceHandle SequenceHandle::SetDelay(float seconds) {
  if (core_ != nullptr) core_->SetDelay(ref_, seconds);
  return *this;
}

SequenceHandle SequenceHandle::SetTarget(TargetId target) {
  if (core_ != nullptr) core_->SetTarget(ref_, target);
  return *this;
}

SequenceHandle SequenceHandle::OnStart(Callback fn) {
  if (core_ != nullptr) core_->SetOnStart(ref_, std::move(fn));
  return *this;
}

SequenceHandle SequenceHandle::OnUpdate(Callback fn) {
  if (core_ != nullptr) core_->SetOnUpdate(ref_, std::move(fn));
  return *this;
}

SequenceHandle SequenceHandle::OnComplete(Callback fn) {
  if (core_ != nullptr) core_->SetOnComplete(ref_, std::move(fn));
  return *this;
}

}  // namespace tween
