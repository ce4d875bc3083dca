#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "services/backend_request.h"
#include "services/service_task.h"
#include "services/session_file.h"

namespace services {

// The error codes a failed authentication task carries in its first inner error, numbered as
// hosted authentication services number them.
enum class AuthError : int {
  Failure = 1,
  InvalidCredential = 4,
  EmailAlreadyInUse = 8,
  InvalidEmail = 11,
  WrongPassword = 12,
  TooManyRequests = 13,
  UserNotFound = 14,
  NoSuchProvider = 16,
  InvalidUserToken = 17,
  UserTokenExpired = 18,
  NetworkRequestFailed = 19,
  WeakPassword = 23,
  MissingEmail = 37,
  MissingPassword = 38,
};

// The backend's error string → the code above (the one table; anything unknown is Failure).
AuthError AuthErrorFor(const std::string& backendError);

struct AuthUser {
  std::string UserId;
  std::string DisplayName;  // empty when the account has none
  std::string Email;
  std::string ProviderId;  // "anonymous", "password", "google"
  bool IsAnonymous() const { return ProviderId == "anonymous"; }
};

struct Credential {
  std::string provider;  // as the backend names it: "google", "facebook"
  std::string token;
};
struct GoogleAuthProvider {
  static Credential GetCredential(const std::string& idToken, const std::string& accessToken);
};
struct FacebookAuthProvider {
  static Credential GetCredential(const std::string& accessToken);
};

// The authentication client: signs the device's player in at the backend, keeps the session
// in the owner-only session file, refreshes the access token before it expires and keeps
// BackendSession's credentials current. A launch with a stored session keeps that player: the
// anonymous sign-in then answers the stored account instead of making a new one.
class AuthClient {
 public:
  AuthClient();
  static AuthClient& DefaultInstance();

  ServiceTask<AuthUser> SignInAnonymouslyAsync();
  ServiceTask<AuthUser> CreateUserWithEmailAndPasswordAsync(const std::string& email,
                                                            const std::string& password);
  ServiceTask<AuthUser> SignInWithEmailAndPasswordAsync(const std::string& email,
                                                        const std::string& password);
  ServiceTask<AuthUser> SignInWithCredentialAsync(const Credential& credential);
  // Ends the session here and at the backend; the next anonymous sign-in makes a new guest.
  void SignOut();

  const AuthUser* CurrentUser() const { return current_ ? &current_->user : nullptr; }
  // Raised on the main thread whenever the signed-in user changes.
  engine::Event<> StateChanged;

  // Refreshes this many seconds before the access token runs out (half its life when shorter).
  static constexpr std::int64_t kRefreshMarginSeconds = 300;

 private:
  struct Session {
    AuthUser user;
    StoredSession stored;
    std::int64_t refreshAt = 0;  // Unix seconds
  };

  void WhenLoaded(std::function<void()> work);
  ServiceTask<AuthUser> SignIn(BackendCall call);
  void Refresh(std::function<void(const BackendAnswer&)> then);
  bool Adopt(const BackendAnswer& answer);  // false when the answer is not a sign-in object
  void Persist();
  // A session this device gives up (signed out, or replaced by another account's) ends there too.
  static void EndAtBackend(const std::string& refreshToken);
  void CheckExpiry();
  static void Fault(const ServiceTask<AuthUser>& task, const BackendAnswer& answer);

  std::filesystem::path file_;
  bool loaded_ = false;
  std::vector<std::function<void()>> waiting_;
  std::optional<Session> current_;
  bool refreshing_ = false;
};

}  // namespace services
