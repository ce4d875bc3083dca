/*
 * Forwards queries and controls to the core together with the handle's slot reference. A default
 * handle has no core, so its queries give false or 0 and its controls do nothing.
 */
#include "tween/handle.h"

#include "tween/core.h"

namespace tween {

bool Handle::IsActive() const {
  return core_ != nullptr && core_->IsActive(ref_);
}
bool Handle::IsPlaying() const {
  return core_ != nullptr && core_->IsPlaying(ref_);
}
bool Handle::IsComplete() const {
  return core_ != nullptr && core_->IsComplete(ref_);
}

// A 0 does not tell a missing core from a tween that has not advanced; IsActive separates the two.
double Handle::Elapsed(bool includeLoops) const {
  return core_ != nullptr ? core_->Elapsed(ref_, includeLoops) : 0;
}

double Handle::Duration(bool includeLoops) const {
  return core_ != nullptr ? core_->Duration(ref_, includeLoops) : 0;
}

int Handle::CompletedLoops() const {
  return core_ != nullptr ? core_->CompletedLoops(ref_) : 0;
}

void Handle::Pause() {
  if (core_ != nullptr) core_->SetPlaying(ref_, false);
}

void Handle::Play() {
  if (core_ != nullptr) core_->SetPlaying(ref_, true);
}

void Handle::TogglePause() {
  if (core_ != nullptr) core_->TogglePause(ref_);
}

void Handle::Kill(bool complete) {
  if (core_ != nullptr) core_->Kill(ref_, complete);
}

void Handle::Complete(bool withCallbacks) {
  if (core_ != nullptr) core_->Complete(ref_, withCallbacks);
}

}  // namespace tween
