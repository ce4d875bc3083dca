#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tintrix::server {

struct Response {
  // Writes a piece of a streamed body; false once the client is gone.
  using Write = std::function<bool(std::string_view)>;

  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Set for streamed bodies (server-sent events): runs until it returns.
  std::function<void(const Write&)> stream;

  static Response Json(int status, const nlohmann::ordered_json& value);
  static Response Json(const nlohmann::ordered_json& value) { return Json(200, value); }
  static Response NoContent();
  static Response Error(int status, const std::string& code, const std::string& message);
};

}  // namespace tintrix::server
