/*
 * Compares a request's bearer token with the admin credential and throws an ApiError on failure,
 * so a normal return means access is granted.
 */
#include "core/AdminGuard.h"

#include "core/ApiError.h"
#include "crypto/Base64Url.h"
#include "http/Request.h"

namespace tintrix::server {

void AdminGuard::Require(const Request& request) const {
  const std::string presented = request.BearerToken();
  if (presented.empty()) {
    throw ApiError::Unauthorized("MISSING_TOKEN", "This operation needs the admin credential.");
  }
  if (!SecureEquals(presented, credential_)) {
    throw ApiError::Forbidden("The admin credential is wrong.");
  }
}

}  // namespace tintrix::server
