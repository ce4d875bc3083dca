/*
 * Returns a pooled slot to the defaults of Node's member initialisers, so nothing of its last use
 * reaches the next.
 */
#include "tween/node.h"

namespace tween::detail {

// Leaves inUse and generation alone, since NodePool manages them. A field added to Node needs a
// line here as well.
void Node::Reset(NodeKind newKind) {
  kind = newKind;
  parent = kNoNode;
  target = nullptr;
  createdInUpdate = 0;
  killed = false;
  playing = true;
  locked = false;
  startupDone = false;
  delayDone = false;
  complete = false;
  fresh = true;
  completedAtCreation = false;
  duration = 0;
  loops = 1;
  loopType = LoopType::Restart;
  delay = 0;
  elapsedDelay = 0;
  cycle = 0;
  position = 0;
  onStart = nullptr;
  onUpdate = nullptr;
  onComplete = nullptr;
  access = std::monostate{};
  from = {};
  to = {};
  ease = Ease::OutQuad;
  overshoot = kDefaultOvershoot;
  period = kDefaultPeriod;
  snapping = false;
  shortestAngles = false;
  shake = false;
  shakePath.offsets.clear();
  shakePath.durations.clear();
  items.clear();
  lastInsert = 0;
}

}  // namespace tween::detail
