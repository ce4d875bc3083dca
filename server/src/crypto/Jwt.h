#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tintrix::server {

// A JSON Web Token split into its parts; nothing is verified yet.
struct Jwt {
  nlohmann::json header;
  nlohmann::json payload;
  std::string signingInput;  // "<header>.<payload>" as received
  std::string signature;     // raw bytes

  // Structure only: three base64url parts, JSON objects in the first two, at most 16 KiB.
  static std::optional<Jwt> Parse(std::string_view token);
  // The member's text, or "" when it is missing or not a string.
  static std::string Text(const nlohmann::json& object, const char* member);
  // "<header>.<payload>" for signing.
  static std::string SigningInput(const nlohmann::json& header, const nlohmann::json& payload);
};

}  // namespace tintrix::server
