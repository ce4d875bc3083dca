#include "services/google_sign_in.h"

#include "engine/engine.h"

namespace services {

namespace {
ServiceTask<GoogleSignInUser> Unavailable() {
  ServiceTask<GoogleSignInUser> task;
  task.SetFaulted("Google sign-in is not available in this build",
                  {ServiceError{10, "DEVELOPER_ERROR", "Google sign-in is not available"}});
  return task;
}
}  // namespace

void GoogleSignIn::SetConfiguration(std::shared_ptr<GoogleSignInConfiguration>) {}

GoogleSignIn& GoogleSignIn::DefaultInstance() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* package = e.GetService<GoogleSignIn>()) return *package;
  return e.AddService<GoogleSignIn>();
}

ServiceTask<GoogleSignInUser> GoogleSignIn::SignIn() {
  return Unavailable();
}

ServiceTask<GoogleSignInUser> GoogleSignIn::SignInSilently() {
  return Unavailable();
}

void GoogleSignIn::SignOut() {}
void GoogleSignIn::Disconnect() {}

}  // namespace services
