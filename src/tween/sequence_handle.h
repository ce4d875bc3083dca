#pragma once

#include <functional>

#include "tween/handle.h"
#include "tween/types.h"

namespace tween {

class TweenManager;

// A timeline of tweens, nested sequences and callbacks. Items can be added until the sequence
// first runs or is itself placed in a sequence; a placed tween is driven by the sequence from
// then on. An item's delay becomes a gap before it; endless loops inside become one pass.
class SequenceHandle : public Handle {
 public:
  SequenceHandle() = default;

  // At the current end.
  SequenceHandle Append(const Handle& item);
  // At the start time of the item added last.
  SequenceHandle Join(const Handle& item);
  // At an absolute time.
  SequenceHandle Insert(float time, const Handle& item);
  SequenceHandle AppendInterval(float seconds);
  // Moves everything already placed later by `seconds`.
  SequenceHandle PrependInterval(float seconds);
  SequenceHandle AppendCallback(Callback fn);
  SequenceHandle InsertCallback(float time, Callback fn);

  SequenceHandle SetLoops(int count, LoopType type = LoopType::Restart);
  SequenceHandle SetDelay(float seconds);
  SequenceHandle SetTarget(TargetId target);
  SequenceHandle OnStart(Callback fn);
  SequenceHandle OnUpdate(Callback fn);
  SequenceHandle OnComplete(Callback fn);

 private:
  using Handle::Handle;
  friend class TweenManager;
};

}  // namespace tween
