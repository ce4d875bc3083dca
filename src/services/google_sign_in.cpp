#include "services/google_sign_in.h"

#include "engine/engine.h"

namespace services {

class GoogleSignInFlow {};

namespace {
struct GoogleSignInSlot {
  std::shared_ptr<GoogleSignInConfiguration> configuration;
  std::unique_ptr<GoogleSignIn> instance;
};

GoogleSignInSlot& Slot() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* slot = e.GetService<GoogleSignInSlot>()) return *slot;
  return e.AddService<GoogleSignInSlot>();
}
}  // namespace

void GoogleSignIn::SetConfiguration(std::shared_ptr<GoogleSignInConfiguration> configuration) {
  Slot().configuration = std::move(configuration);
}

GoogleSignIn& GoogleSignIn::DefaultInstance() {
  auto& slot = Slot();
  if (!slot.instance) slot.instance = std::make_unique<GoogleSignIn>();
  return *slot.instance;
}

GoogleSignIn::GoogleSignIn() = default;
GoogleSignIn::~GoogleSignIn() = default;

ServiceTask<GoogleSignInUser> GoogleSignIn::SignIn() {
  ServiceTask<GoogleSignInUser> task;
  task.SetFaulted("Google sign-in is not available yet", {{10, "DEVELOPER_ERROR", "not built"}});
  return task;
}

ServiceTask<GoogleSignInUser> GoogleSignIn::SignInSilently() {
  ServiceTask<GoogleSignInUser> task;
  task.SetFaulted("no kept sign-in", {{4, "SIGN_IN_REQUIRED", "no kept sign-in"}});
  return task;
}

void GoogleSignIn::SignOut() {}
void GoogleSignIn::Disconnect() {}

}  // namespace services
