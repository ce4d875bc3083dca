#include "engine/driver/answers.h"

#include <cstdio>
#include <cstdlib>

#include "engine/driver/arguments.h"

namespace engine::driver {

namespace {

// Floats as the game holds them (single precision), without binary noise: 0.1f prints as 0.1.
void TidyNumbers(nlohmann::ordered_json& j) {
  if (j.is_number_float()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", j.get<double>());
    j = std::strtod(buf, nullptr);
  } else if (j.is_structured()) {
    for (auto& v : j)
      TidyNumbers(v);
  }
}

}  // namespace

std::string Ok() {
  return "ok";
}

std::string Ok(nlohmann::ordered_json j) {
  TidyNumbers(j);
  return "ok " + j.dump();
}

std::string Error(const std::string& message) {
  return "error " + message;
}

std::string UsageError(const Line& line) {
  return Error("usage: " + std::string(line.usage));
}

}  // namespace engine::driver
