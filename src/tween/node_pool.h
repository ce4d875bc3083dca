#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "tween/node.h"

namespace tween::detail {

// Slots for nodes. A deque keeps every node at a fixed address while callbacks create more, and
// released slots are reused, so a steady game stops allocating once the pool has grown.
class NodePool {
 public:
  static constexpr std::uint32_t kInitialSlots = 128;
  static constexpr std::size_t kItemsReserved = 8;
  static constexpr std::size_t kShakePointsReserved = 32;

  NodePool();

  std::uint32_t Acquire(NodeKind kind);
  // Frees the node and everything nested in it.
  void Release(std::uint32_t index);

  Node& operator[](std::uint32_t index) { return nodes_[index]; }
  const Node& operator[](std::uint32_t index) const { return nodes_[index]; }
  // The live node a handle names, or nullptr when the handle is stale.
  Node* Find(std::uint32_t index, std::uint32_t generation);
  const Node* Find(std::uint32_t index, std::uint32_t generation) const;

 private:
  void Grow();

  std::deque<Node> nodes_;
  std::vector<std::uint32_t> free_;
};

}  // namespace tween::detail
