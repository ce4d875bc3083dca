#pragma once

#include <string>

namespace tintrix::server {

struct Request;

// Operator endpoints: "Authorization: Bearer <admin credential>", the credential coming from
// a setting (a 0600 file) or the generated secrets file, never from the code.
class AdminGuard {
 public:
  explicit AdminGuard(std::string credential) : credential_(std::move(credential)) {}

  // ApiError 401 without a credential, 403 with a wrong one.
  void Require(const Request& request) const;

 private:
  std::string credential_;
};

}  // namespace tintrix::server
