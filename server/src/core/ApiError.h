#pragma once

#include <stdexcept>
#include <string>

namespace tintrix::server {

// A request that cannot be served as asked: answered with `status` and the JSON body
// {"error": code, "message": message}. Thrown by handlers and by write jobs before they
// change anything.
class ApiError : public std::runtime_error {
 public:
  ApiError(int status, std::string code, std::string message);

  int Status() const { return status_; }
  const std::string& Code() const { return code_; }

  static ApiError BadRequest(std::string code, std::string message);
  static ApiError Unauthorized(std::string code, std::string message);
  static ApiError Forbidden(std::string message);
  static ApiError NotFound(std::string code, std::string message);

 private:
  int status_;
  std::string code_;
};

}  // namespace tintrix::server
