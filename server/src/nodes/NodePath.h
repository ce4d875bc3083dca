#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tintrix::server {

// A key of the player's JSON node: 1 to 256 bytes of printable UTF-8 without . $ # [ ] or /,
// so "..", encoded slashes and control characters never reach the store.
bool IsValidNodeKey(std::string_view key);

// ApiError 400 INVALID_PATH when any segment is not a valid key.
void RequireValidNodePath(const std::vector<std::string>& segments);

}  // namespace tintrix::server
