/*
 * Builds JSON, empty and error responses, with Error going through Json so that both serialize in
 * the same way.
 */
#include "http/Response.h"

namespace tintrix::server {

Response Response::Json(int status, const nlohmann::ordered_json& value) {
  Response response;
  response.status = status;
  // Invalid UTF-8 in a string is written as the replacement character; the default handler would
  // throw.
  response.body = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return response;
}

Response Response::NoContent() {
  Response response;
  response.status = 204;
  response.contentType.clear();
  return response;
}

Response Response::Error(int status, const std::string& code, const std::string& message) {
  nlohmann::ordered_json body;
  body["error"] = code;
  body["message"] = message;
  return Json(status, body);
}

}  // namespace tintrix::server
