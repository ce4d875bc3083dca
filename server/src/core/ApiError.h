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
  // Seconds a refused client should wait before asking again; 0 = no Retry-After header.
  int RetryAfter() const { return retryAfter_; }

  static ApiError BadRequest(std::string code, std::string message);
  static ApiError Unauthorized(std::string code, std::string message);
  static ApiError Forbidden(std::string message);
  static ApiError NotFound(std::string code, std::string message);
  static ApiError TooManyRequests(std::string code, std::string message, int retryAfter);

 private:
  int status_;
  std::string code_;
  int retryAfter_ = 0;
};

}  // namespace tintrix::server
