#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/time.h"
#include "tween/ease.h"
#include "tween/shake.h"
#include "tween/types.h"
#include "tween/value.h"

// Internal: one pooled tween or sequence.
namespace tween::detail {

inline constexpr std::uint32_t kNoNode = std::numeric_limits<std::uint32_t>::max();
// Elapsed time within this of an end counts as the end, so 10 x 0.01 s finishes 0.1 s.
using engine::kTimeEpsilon;

enum class NodeKind : std::uint8_t { Tweener, Sequence };

// A place on a sequence's timeline: a nested node, or a callback when node is kNoNode.
struct SeqItem {
  double start = 0;
  double end = 0;
  std::uint32_t node = kNoNode;
  Callback callback;
};

struct Node {
  // Identity. The generation changes whenever the slot is recycled, which makes old handles inert.
  std::uint32_t generation = 1;
  bool inUse = false;
  NodeKind kind = NodeKind::Tweener;
  std::uint32_t parent = kNoNode;
  TargetId target = nullptr;
  std::uint64_t createdInUpdate = 0;  // number of the first Update that may see it

  // State.
  bool killed = false;
  bool playing = true;
  bool locked = false;  // timing fixed: started, or placed in a sequence
  bool startupDone = false;
  bool delayDone = false;
  bool complete = false;
  bool fresh = true;  // at a cycle start whose time-0 items have not run yet
  bool completedAtCreation = false;

  // Timing: one cycle lasts `duration`; `cycle` counts from 0, `position` is within it.
  double duration = 0;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  double delay = 0;
  double elapsedDelay = 0;
  std::int64_t cycle = 0;
  double position = 0;

  Callback onStart;
  Callback onUpdate;
  Callback onComplete;

  // Tweener.
  AnyAccessor access;
  Packed from{};
  Packed to{};
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  float period = kDefaultPeriod;
  bool snapping = false;
  bool shortestAngles = false;
  bool shake = false;
  ShakePath shakePath;

  // Sequence: items sorted by start, equal starts in insertion order.
  std::vector<SeqItem> items;
  double lastInsert = 0;

  // Back to a blank slot of the given kind; keeps the generation and the vectors' storage.
  void Reset(NodeKind newKind);

  bool ZeroLength() const { return duration <= kTimeEpsilon; }
  double FullDuration() const {
    return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops;
  }
  double Elapsed() const { return static_cast<double>(cycle) * duration + position; }
};

}  // namespace tween::detail
