#pragma once

#include <cstddef>
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <utility>
#include <vector>

namespace tintrix::server {

// The order of one board: an order-statistic tree (red-black, each node knowing its subtree
// size) of (sort key, sequence) pairs, so the rank of an entry and the entries at any
// position are found in O(log n) however large the board is.
class BoardIndex {
 public:
  // (sort key, seq): the score, negated for boards ordered highest first, then the sequence
  // number that made the score (earlier ranks first). Unique per entry.
  using Key = std::pair<std::int64_t, std::int64_t>;

  void Insert(const Key& key) { tree_.insert(key); }
  void Erase(const Key& key) { tree_.erase(key); }
  std::size_t Size() const { return tree_.size(); }
  bool Contains(const Key& key) const { return tree_.find(key) != tree_.end(); }
  // How many entries rank before `key` (its 0-based place, whether or not it is present).
  std::size_t Before(const Key& key) const { return tree_.order_of_key(key); }
  // Up to `take` keys from place `skip` on, in order.
  std::vector<Key> Range(std::size_t skip, std::size_t take) const;

 private:
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  Tree tree_;
};

}  // namespace tintrix::server
