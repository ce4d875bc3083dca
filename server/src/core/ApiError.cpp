/*
 * Builds the exceptions that carry an HTTP status, a code and a message, the message being kept in
 * the std::runtime_error base and read through what().
 */
#include "core/ApiError.h"

#include <utility>

namespace tintrix::server {

ApiError::ApiError(int status, std::string code, std::string message)
    : std::runtime_error(message), status_(status), code_(std::move(code)) {}

ApiError ApiError::BadRequest(std::string code, std::string message) {
  return {400, std::move(code), std::move(message)};
}

ApiError ApiError::Unauthorized(std::string code, std::string message) {
  return {401, std::move(code), std::move(message)};
}

ApiError ApiError::Forbidden(std::string message) {
  return {403, "PERMISSION_DENIED", std::move(message)};
}

ApiError ApiError::NotFound(std::string code, std::string message) {
  return {404, std::move(code), std::move(message)};
}

// The constructor takes no wait time, so it is set afterwards; errors from the other factories
// keep 0.
ApiError ApiError::TooManyRequests(std::string code, std::string message, int retryAfter) {
  ApiError error(429, std::move(code), std::move(message));
  error.retryAfter_ = retryAfter;
  return error;
}

}  // namespace tintrix::server
