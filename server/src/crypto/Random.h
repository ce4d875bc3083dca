#pragma once

#include <cstddef>
#include <string>

namespace tintrix::server {

// Cryptographically strong random bytes (libsodium).
std::string RandomBytes(std::size_t count);
// `count` random bytes as unpadded base64url text.
std::string RandomToken(std::size_t count);
// A 28-character user id of letters and digits; safe as a path segment.
std::string RandomUid();

}  // namespace tintrix::server
