#pragma once

#include <memory>
#include <string>

#include "services/service_task.h"

namespace services {

struct GoogleSignInConfiguration {
  std::string webClientId;
  bool requestEmail = false;
  bool requestIdToken = false;
  bool useGameSignIn = false;
};

struct GoogleSignInUser {
  std::string userId;
  std::string email;
  std::string displayName;
  std::string idToken;  // empty for a games sign-in
};

// The Google sign-in package. (Stand-in until the package lands: every sign-in fails.)
class GoogleSignIn {
 public:
  static void SetConfiguration(std::shared_ptr<GoogleSignInConfiguration> configuration);
  static GoogleSignIn& DefaultInstance();
  ServiceTask<GoogleSignInUser> SignIn();
  ServiceTask<GoogleSignInUser> SignInSilently();
  void SignOut();
  void Disconnect();
};

}  // namespace services
