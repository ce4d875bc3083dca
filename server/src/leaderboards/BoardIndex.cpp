/*
 * Copies out a run of consecutive keys by jumping to its first place in O(log n) and walking the
 * tree from there.
 */
#include "leaderboards/BoardIndex.h"

namespace tintrix::server {

std::vector<BoardIndex::Key> BoardIndex::Range(std::size_t skip, std::size_t take) const {
  std::vector<Key> keys;
  if (skip >= tree_.size()) return keys;
  keys.reserve(std::min(take, tree_.size() - skip));
  for (auto it = tree_.find_by_order(skip); it != tree_.end() && keys.size() < take; ++it) {
    keys.push_back(*it);
  }
  return keys;
}

}  // namespace tintrix::server
