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

class GoogleSignInFlow;

// The Google sign-in package of the desktop game: the system browser shows the provider's page, a
// one-shot loopback listener takes the redirect, and the code is exchanged (PKCE) for an ID token.
// One per engine; every continuation runs on the main thread.
class GoogleSignIn {
 public:
  // Package-wide: read when a sign-in starts.
  static void SetConfiguration(std::shared_ptr<GoogleSignInConfiguration> configuration);
  static GoogleSignIn& DefaultInstance();

  GoogleSignIn();
  ~GoogleSignIn();
  GoogleSignIn(const GoogleSignIn&) = delete;
  GoogleSignIn& operator=(const GoogleSignIn&) = delete;

  // Faulted tasks carry inner errors; a player who closes or denies the page ends it Canceled.
  ServiceTask<GoogleSignInUser> SignIn();
  // Uses the kept refresh token, if any; else faults. Never shows anything.
  ServiceTask<GoogleSignInUser> SignInSilently();
  void SignOut();
  // Revokes the kept token where the provider supports it, and forgets it.
  void Disconnect();

 private:
  // Set while an interactive sign-in waits for the browser (main thread).
  std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
  std::shared_ptr<GoogleSignInFlow> flow_;
};

}  // namespace services
