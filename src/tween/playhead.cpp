/*
 * Carries a node and its nested nodes to a new time. MoveTo starts the node up, picks a direction
 * and calls Forward or Backward, which walk cycle by cycle through ApplyCycle. That writes a
 * tweener's value or sweeps a sequence's items, and the sweeps call MoveTo again for nested nodes.
 * A false result means the root was killed, and callers pass it up at once.
 */
#include "tween/playhead.h"

#include <algorithm>
#include <cmath>

#include "tween/ease.h"
#include "tween/value.h"

namespace tween::detail {
namespace {

constexpr double kEps = kTimeEpsilon;

float EasedProgress(const Node& node, float t) {
  return Evaluate(node.ease, t, node.overshoot, node.period);
}

// Offsets are relative to the start value, and each segment eases from the previous waypoint to
// its own. With durations 0.1 and 0.2, position 0.2 falls in the second segment at t = 0.5. The
// search stops at the last segment, so a position rounded past the end stays on it. A path with
// offsets needs a duration for each.
Packed ShakeValue(const Node& node, double position) {
  const ShakePath& path = node.shakePath;
  if (path.offsets.empty()) return node.from;
  std::size_t i = 0;
  double segmentStart = 0;
  for (; i + 1 < path.durations.size(); ++i) {
    if (position <= segmentStart + path.durations[i]) break;
    segmentStart += path.durations[i];
  }
  const double length = path.durations[i];
  const float t =
      length > 0 ? static_cast<float>(std::clamp((position - segmentStart) / length, 0.0, 1.0)) : 1;
  const engine::Vec3 origin{node.from[0], node.from[1], node.from[2]};
  const engine::Vec3 end = origin + path.offsets[i];
  if (t >= 1) return Pack(end);
  const engine::Vec3 begin = i == 0 ? origin : origin + path.offsets[i - 1];
  return Pack(engine::Lerp(begin, end, EasedProgress(node, t)));
}

}  // namespace

bool Playhead::MoveTo(std::uint32_t index, double target, bool backward) {
  Node& node = pool_[index];
  if (!node.startupDone) {
    Startup(node);
    if (!Alive()) return false;
    if (mode_ != MoveMode::Silent && !Fire(node, &Node::onStart)) return false;
  }
  target = std::clamp(target, 0.0, node.FullDuration());
  // Read after onStart, because that callback may itself have moved this node.
  const double now = node.Elapsed();
  const bool wasComplete = node.complete;
  // A zero-length node has no time to compare, only whether the playhead passed it.
  const bool forward =
      target > now || (!backward && (node.fresh || (node.ZeroLength() && !node.complete)));
  // At equal times nothing moves, with two exceptions: a fresh node still goes forward to run its
  // time-0 items, and a zero-length node goes by its complete flag.
  const bool back = !forward && (target < now || (backward && node.ZeroLength() && node.complete));
  if (forward && !Forward(index, target)) return false;
  if (back && !Backward(index, target)) return false;
  // Fires once per move, however many cycles the move crossed.
  if ((forward || back) && mode_ == MoveMode::Update && !Fire(node, &Node::onUpdate)) return false;
  // Only the change to complete fires this. Backward clears the flag, so a child rewound by a
  // looping sequence fires it again on the next pass.
  if (node.complete && !wasComplete && mode_ != MoveMode::Silent &&
      !Fire(node, &Node::onComplete)) {
    return false;
  }
  return true;
}

void Playhead::Startup(Node& node) {
  node.startupDone = true;
  node.locked = true;
  node.delayDone = true;
  if (node.kind != NodeKind::Tweener) return;
  // The start value is read at the first move, so changes made to the target before then count.
  node.from = Read(node.access);
  if (node.shortestAngles && !node.shake) {
    for (std::size_t i = 0; i < node.to.size(); ++i) {
      // fmod keeps the sign, leaving a turn between -360 and 360 that is then folded to at most
      // half a circle. From 350 to 10 gives -340, then 20, so the end becomes 370.
      float turn = std::fmod(node.to[i] - node.from[i], 360.0f);
      if (turn > 180) turn -= 360;
      if (turn < -180) turn += 360;
      node.to[i] = node.from[i] + turn;
    }
  }
}

bool Playhead::Forward(std::uint32_t index, double target) {
  Node& node = pool_[index];
  if (node.complete) return true;
  if (node.ZeroLength()) {
    // Loops of nothing would never end; one pass completes it.
    if (!ApplyCycle(index, 0, node.duration)) return false;
    Finish(node);
    return true;
  }
  const bool finite = node.loops >= 0;
  if (finite && target >= node.FullDuration() - kEps) target = node.FullDuration();

  // A tweener shows nothing between cycles, so after a long frame only the last two matter.
  const double ahead = target - static_cast<double>(node.cycle) * node.duration;
  if (node.kind == NodeKind::Tweener && ahead >= 2 * node.duration) {
    // With duration 1, 10 loops and a move from 0 to 7.5, skip is 6: the loop below plays cycle 6
    // to its end and cycle 7 up to 0.5. The cap of 1e9 keeps the cast to an integer in range, and
    // the cap by loops never skips past the last cycle.
    const double whole = std::floor(ahead / node.duration);
    double skip = std::min(whole - 1, 1e9);
    if (finite) skip = std::min(skip, static_cast<double>(node.loops - 1 - node.cycle));
    if (skip >= 1) {
      node.cycle += static_cast<std::int64_t>(skip);
      node.position = 0;
    }
  }

  while (true) {
    const double cycleStart = static_cast<double>(node.cycle) * node.duration;
    const bool reachesEnd = target >= cycleStart + node.duration - kEps;
    // The lower bound keeps rounding from pulling the playhead back during a forward move.
    const double position =
        reachesEnd ? node.duration : std::clamp(target - cycleStart, node.position, node.duration);
    if (!ApplyCycle(index, node.position, position)) return false;
    node.position = position;
    // Cleared only after ApplyCycle, because SweepForward reads it to admit callbacks at time 0.
    node.fresh = false;
    if (!reachesEnd) return true;
    if (finite && node.cycle + 1 >= node.loops) {
      Finish(node);
      return true;
    }
    // Time left over at the boundary carries into the next cycle, through the next iteration.
    ++node.cycle;
    node.position = 0;
    // A restart jumps back to time 0, so the children must be put back before the next sweep. A
    // yoyo needs neither step, since its next cycle sweeps back from where this one ended.
    if (node.loopType == LoopType::Restart) {
      node.fresh = true;
      if (node.kind == NodeKind::Sequence && !Rewind(index)) return false;
    }
  }
}

bool Playhead::Backward(std::uint32_t index, double target) {
  Node& node = pool_[index];
  if (!node.startupDone) return true;
  node.complete = false;
  if (node.ZeroLength()) {
    node.cycle = 0;
    if (!ApplyCycle(index, node.duration, 0)) return false;
    node.position = 0;
  } else {
    while (true) {
      const double cycleStart = static_cast<double>(node.cycle) * node.duration;
      const bool reachesStart = target <= cycleStart + kEps;
      const double position = reachesStart ? 0.0 : std::min(node.position, target - cycleStart);
      if (!ApplyCycle(index, node.position, position)) return false;
      node.position = position;
      // A target exactly on a boundary settles at the end of the earlier cycle: with duration 1,
      // target 1 ends as cycle 0, position 1, which is still 1 elapsed.
      if (!reachesStart || node.cycle == 0) break;
      --node.cycle;
      node.position = node.duration;
      // The earlier cycle is entered from its end, so the children must stand at their ends before
      // they are swept back.
      if (node.loopType == LoopType::Restart && node.kind == NodeKind::Sequence &&
          !FastForward(index)) {
        return false;
      }
    }
  }
  // Only a silent rewind leaves the time-0 items to run again; a played return already ran them.
  node.fresh = mode_ == MoveMode::Silent && node.cycle == 0 && node.position == 0;
  return true;
}

bool Playhead::ApplyCycle(std::uint32_t index, double from, double to) {
  Node& node = pool_[index];
  // Odd yoyo cycles read the timeline from the far end. With duration 2, moving from 0.5 to 1.5
  // becomes 1.5 to 0.5, so a sequence sweeps backward although its time advances.
  const bool mirrored = node.loopType == LoopType::Yoyo && node.cycle % 2 == 1;
  const double a = mirrored ? node.duration - from : from;
  const double b = mirrored ? node.duration - to : to;
  if (node.kind == NodeKind::Tweener) {
    ApplyValue(node, b);
    return Alive();
  }
  return b >= a ? SweepForward(index, a, b) : SweepBackward(index, a, b);
}

bool Playhead::SweepForward(std::uint32_t index, double from, double to) {
  Node& node = pool_[index];
  const bool fresh = node.fresh;
  const bool callbacks = mode_ == MoveMode::Update || mode_ == MoveMode::CompleteWithCallbacks;
  // A started sequence takes no new items, so the vector stays put while callbacks run.
  for (std::size_t i = 0; i < node.items.size(); ++i) {
    SeqItem& item = node.items[i];
    if (item.start - kEps > to) break;
    if (item.node == kNoNode) {
      // Callbacks fire for from < start <= to, within kEps. One at 1.0 fires in the sweep from 0.9
      // to 1.0 and not again in the one from 1.0 to 1.1. A fresh cycle also admits those at its
      // start.
      if (!fresh && item.start - kEps <= from) continue;
      if (callbacks) {
        item.callback();
        if (!Alive()) return false;
      }
      continue;
    }
    if (item.end + kEps < from) continue;
    const double target = std::clamp(to - item.start, 0.0, pool_[item.node].FullDuration());
    if (!MoveTo(item.node, target)) return false;
  }
  return true;
}

bool Playhead::SweepBackward(std::uint32_t index, double from, double to) {
  Node& node = pool_[index];
  const bool callbacks = mode_ == MoveMode::Update || mode_ == MoveMode::CompleteWithCallbacks;
  for (std::size_t i = node.items.size(); i-- > 0;) {
    SeqItem& item = node.items[i];
    // Items are sorted by start, not by end, so an earlier item may still reach into the range and
    // the loop cannot stop here.
    if (item.end + kEps < to) continue;
    if (item.node == kNoNode) {
      // Skips a callback at the point the sweep leaves from. In a 2 s yoyo, one at 2 fires as the
      // forward cycle arrives and not again at the turn.
      if (item.start + kEps >= from) continue;
      if (callbacks) {
        item.callback();
        if (!Alive()) return false;
      }
      continue;
    }
    if (item.start - kEps > from) continue;
    // Going back over a node that never ran leaves it untouched.
    if (!pool_[item.node].startupDone) continue;
    const double target = std::clamp(to - item.start, 0.0, pool_[item.node].FullDuration());
    if (!MoveTo(item.node, target, true)) return false;
  }
  return true;
}

// The order matters when children drive the same value: after 0 to 5 and then 5 to 9, undoing the
// last first leaves 0. The silent playhead keeps the same root, so a kill is still noticed.
bool Playhead::Rewind(std::uint32_t index) {
  Playhead silent(pool_, root_, MoveMode::Silent);
  Node& node = pool_[index];
  for (std::size_t i = node.items.size(); i-- > 0;) {
    const std::uint32_t child = node.items[i].node;
    if (child == kNoNode || !pool_[child].startupDone) continue;
    if (!silent.MoveTo(child, 0, true)) return false;
  }
  return true;
}

// Starts children that have not run yet, in order, so each reads its start value after the earlier
// ones have written their ends.
bool Playhead::FastForward(std::uint32_t index) {
  Playhead silent(pool_, root_, MoveMode::Silent);
  Node& node = pool_[index];
  for (std::size_t i = 0; i < node.items.size(); ++i) {
    const std::uint32_t child = node.items[i].node;
    if (child == kNoNode) continue;
    if (!silent.MoveTo(child, pool_[child].FullDuration())) return false;
  }
  return true;
}

void Playhead::ApplyValue(Node& node, double position) {
  Packed value;
  if (node.shake) {
    value = ShakeValue(node, position);
  } else {
    const float t = node.duration > 0 ? static_cast<float>(position / node.duration) : 1.0f;
    // The ends are written exactly, not as a lerp that may round off them.
    if (t >= 1) {
      value = node.to;
    } else if (t <= 0) {
      value = node.from;
    } else {
      value = Lerp(node.from, node.to, EasedProgress(node, t));
    }
  }
  Write(node.access, value, node.snapping);
}

bool Playhead::Fire(Node& node, Callback Node::*callback) {
  if (!(node.*callback)) return Alive();
  // Moved out while it runs, so a callback that replaces itself does not destroy the running one.
  Callback fn = std::move(node.*callback);
  node.*callback = nullptr;
  fn();
  // Put back only if the callback did not install a successor. While it ran the member was empty,
  // so a nested move of this node could not fire it again.
  if (!(node.*callback)) node.*callback = std::move(fn);
  return Alive();
}

void Playhead::Finish(Node& node) {
  node.complete = true;
  node.fresh = false;
  // Makes Elapsed equal the full length: 3 loops of 2 s end at cycle 2, position 2, which is 6.
  // Endless loops get here only with zero length and stay at cycle 0.
  node.cycle = std::max(0, node.loops - 1);
  node.position = node.duration;
}

}  // namespace tween::detail
