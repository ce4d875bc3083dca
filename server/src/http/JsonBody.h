#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tintrix::server {

// Parses a request body as JSON, keeping member order and integers as integers. Nesting
// deeper than maxDepth is refused before parsing. Throws ApiError 400 INVALID_JSON.
nlohmann::ordered_json ParseJsonBody(std::string_view body, int maxDepth);

// The checks ParseJsonBody makes before parsing: no NUL byte, nesting within maxDepth.
void RequireJsonText(std::string_view body, int maxDepth);

// The deepest nesting of arrays and objects in `text` (strings skipped); stops counting past
// `limit`.
int JsonNestingDepth(std::string_view text, int limit);

// Members of a request object, with ApiError 400 for a wrong type.
const nlohmann::ordered_json& RequireObject(const nlohmann::ordered_json& body);
std::string RequireString(const nlohmann::ordered_json& object, const char* member);
std::int64_t RequireInteger(const nlohmann::ordered_json& object, const char* member);
std::string OptionalString(const nlohmann::ordered_json& object, const char* member);

}  // namespace tintrix::server
