#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tintrix::server {

// Unpadded URL-safe base64, as JWTs use it.
std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);

// SHA-256 of the input as lowercase hex; stored in place of bearer secrets.
std::string Sha256Hex(std::string_view bytes);

// Constant-time equality, for credentials.
bool SecureEquals(std::string_view a, std::string_view b);

}  // namespace tintrix::server
