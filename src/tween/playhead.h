#pragma once

#include <cstdint>
#include <functional>

#include "tween/node.h"
#include "tween/node_pool.h"

namespace tween::detail {

// Which callbacks a move may fire.
enum class MoveMode {
  Update,                 // normal play: everything
  Complete,               // a jump to the end: start and complete callbacks, not a sequence's own
  CompleteWithCallbacks,  // a jump to the end that also fires a sequence's callbacks
  Silent,                 // rewinding a looping sequence: values only
};

// Moves a node, and whatever is nested in it, to a new time. One playhead serves one move of one
// root; callbacks may start further moves (even of the same root) with their own playheads, so
// after every callback the move checks that its root still lives and gives up otherwise.
class Playhead {
 public:
  Playhead(NodePool& pool, std::uint32_t root, MoveMode mode)
      : pool_(pool), root_(root), mode_(mode) {}

  // Moves node `index` to its full elapsed time `target` (clamped to its length), starting it up
  // first if it has not run yet. `backward` tells a zero-length node which way the playhead of
  // its sequence is going. Returns false when the root was killed on the way.
  bool MoveTo(std::uint32_t index, double target, bool backward = false);

 private:
  bool Alive() const { return !pool_[root_].killed; }
  void Startup(Node& node);
  bool Forward(std::uint32_t index, double target);
  bool Backward(std::uint32_t index, double target);
  // Moves within the current cycle from position `from` to `to` (positions, not mirrored).
  bool ApplyCycle(std::uint32_t index, double from, double to);
  bool SweepForward(std::uint32_t index, double from, double to);
  bool SweepBackward(std::uint32_t index, double from, double to);
  // Puts every started nested node back to its start, last first, without callbacks.
  bool Rewind(std::uint32_t index);
  // Puts every nested node at its end, first first, without callbacks.
  bool FastForward(std::uint32_t index);
  void ApplyValue(Node& node, double position);
  bool Fire(Node& node, Callback Node::*callback);
  void Finish(Node& node);

  NodePool& pool_;
  std::uint32_t root_;
  MoveMode mode_;
};

}  // namespace tween::detail
