#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The driver's answer lines.
namespace engine::driver {

struct Line;

std::string Ok();
// "ok <json>", single-precision floats printed without binary noise (0.1f as 0.1).
std::string Ok(nlohmann::ordered_json j);
std::string Error(const std::string& message);
// "error usage: <the command's usage>".
std::string UsageError(const Line& line);

}  // namespace engine::driver
