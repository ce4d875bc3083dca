/*
 * Decides which strings may be node keys and applies that test to path segments, throwing at the
 * first bad one; an empty path passes.
 */
#include "nodes/NodePath.h"

#include "auth/EmailRules.h"
#include "core/ApiError.h"

namespace tintrix::server {

bool IsValidNodeKey(std::string_view key) {
  // The limit counts bytes: 129 two-byte letters make 258 and are refused.
  if (key.empty() || key.size() > 256) return false;
  if (key.find_first_of(".$#[]/") != std::string_view::npos) return false;
  return IsPrintableUtf8(key);
}

void RequireValidNodePath(const std::vector<std::string>& segments) {
  for (const auto& segment : segments) {
    if (!IsValidNodeKey(segment)) {
      throw ApiError::BadRequest(
          "INVALID_PATH",
          "Path segments must be 1 to 256 characters without . $ # [ ] / or control characters.");
    }
  }
}

}  // namespace tintrix::server
