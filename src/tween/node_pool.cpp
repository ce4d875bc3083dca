#include "tween/node_pool.h"

namespace tween::detail {

NodePool::NodePool() {
  // A game's worth of slots up front, each with room for a short sequence's items and a shake's
  // waypoints, so that the first games do not grow the pool frame by frame.
  free_.reserve(kInitialSlots);
  for (std::uint32_t i = 0; i < kInitialSlots; ++i)
    Grow();
  for (std::uint32_t i = kInitialSlots; i > 0; --i)
    free_.push_back(i - 1);
}

void NodePool::Grow() {
  Node& node = nodes_.emplace_back();
  node.items.reserve(kItemsReserved);
  node.shakePath.offsets.reserve(kShakePointsReserved);
  node.shakePath.durations.reserve(kShakePointsReserved);
}

std::uint32_t NodePool::Acquire(NodeKind kind) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(nodes_.size());
    Grow();
    // Release never has to grow the free list, so freeing stays allocation-free.
    free_.reserve(nodes_.size());
  }
  Node& node = nodes_[index];
  node.Reset(kind);
  node.inUse = true;
  return index;
}

void NodePool::Release(std::uint32_t index) {
  Node& node = nodes_[index];
  if (!node.inUse) return;
  for (const SeqItem& item : node.items) {
    if (item.node != kNoNode) Release(item.node);
  }
  node.Reset(node.kind);
  node.inUse = false;
  // Generation 0 is never used, so a default handle never matches a slot.
  if (++node.generation == 0) node.generation = 1;
  free_.push_back(index);
}

Node* NodePool::Find(std::uint32_t index, std::uint32_t generation) {
  if (index >= nodes_.size()) return nullptr;
  Node& node = nodes_[index];
  return node.inUse && node.generation == generation ? &node : nullptr;
}

const Node* NodePool::Find(std::uint32_t index, std::uint32_t generation) const {
  if (index >= nodes_.size()) return nullptr;
  const Node& node = nodes_[index];
  return node.inUse && node.generation == generation ? &node : nullptr;
}

}  // namespace tween::detail
