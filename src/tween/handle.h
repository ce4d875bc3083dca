#pragma once

#include "tween/node_ref.h"

namespace tween {

namespace detail {
class Core;
}

// Queries and controls shared by tween and sequence handles. A handle is a small value; once its
// tween is killed (or was never made) every query answers "not active" and every call does
// nothing, even after the slot is reused. Tweens nested in a sequence follow their sequence:
// Pause, Play, Kill and Complete on them do nothing. A handle must not outlive its manager.
class Handle {
 public:
  Handle() = default;

  bool IsActive() const;
  bool IsPlaying() const;
  // True once it reached its end; stays readable until the next Update frees the tween.
  bool IsComplete() const;
  // Seconds played, delay not counted; with includeLoops false, within the current cycle.
  double Elapsed(bool includeLoops = true) const;
  // Length of one cycle, or of all loops (infinite for endless loops).
  double Duration(bool includeLoops = true) const;
  int CompletedLoops() const;

  void Pause();
  void Play();
  void TogglePause();
  // With complete, jumps to the end and fires OnComplete first (endless loops are just killed).
  void Kill(bool complete = false);
  // Jumps to the end, fires OnComplete and kills. A sequence's own callbacks on the way fire
  // only withCallbacks. Endless loops have no end: nothing happens.
  void Complete(bool withCallbacks = false);

 protected:
  Handle(detail::Core* core, detail::NodeRef ref) : core_(core), ref_(ref) {}

  detail::Core* core_ = nullptr;
  detail::NodeRef ref_;

  friend class SequenceHandle;  // places other handles' tweens
};

}  // namespace tween
