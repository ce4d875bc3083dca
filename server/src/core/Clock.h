/*
 * Reads the system clock as whole seconds or milliseconds since the Unix epoch; results can jump
 * when that clock is adjusted.
 */
#pragma once

#include <chrono>
#include <cstdint>

namespace tintrix::server {

inline std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

inline std::int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace tintrix::server
