#pragma once

#include <cstdint>
#include <limits>

namespace tween::detail {

// What a handle holds: a slot and the generation the slot had when the handle was made.
struct NodeRef {
  std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t generation = 0;
};

}  // namespace tween::detail
