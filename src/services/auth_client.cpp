/*
 * Signs the player in at the backend and keeps that session alive. Each sign-in path builds a POST
 * call and passes it to SignIn, which waits until the stored session has been read, sends the call
 * and lets Adopt turn a good answer into current_. Adopt also hands the credentials to
 * BackendSession and queues the write to disk. Refresh trades the refresh token for a new session,
 * both for an anonymous sign-in with a stored player and for CheckExpiry. Refresh and Persist read
 * current_ unchecked, so their callers must have a session.
 */
#include "services/auth_client.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>

#include "engine/engine.h"
#include "services/backend_session.h"
#include "services/background_queue.h"

namespace services {

namespace {
// Wall-clock time rather than a steady clock, because expiresAt goes into the stored session and
// must still mean the same after a restart.
std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A missing key, a JSON null and a value of another type all come back as an empty string. Adopt
// relies on this to reject an answer without a usable uid or refresh token.
std::string Text(const nlohmann::ordered_json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// withToken stays false, so the calls built here carry no bearer header; the refresh and sign-out
// calls identify the session by the refresh token in their body.
BackendCall Post(std::string path, std::optional<nlohmann::ordered_json> body = std::nullopt) {
  BackendCall call;
  call.method = "POST";
  call.path = std::move(path);
  call.body = std::move(body);
  return call;
}

nlohmann::ordered_json EmailBody(const std::string& email, const std::string& password) {
  return {{"email", email}, {"password", password}};
}
}  // namespace

// Several backend strings share one code, and a string outside the table, such as "HTTP_500",
// becomes Failure. SignInAnonymouslyAsync drops the stored player when the result is
// InvalidUserToken, so adding a string to that group also makes it replace the account with a new
// guest.
AuthError AuthErrorFor(const std::string& backendError) {
  static const std::unordered_map<std::string, AuthError> table = {
      {"EMAIL_EXISTS", AuthError::EmailAlreadyInUse},
      {"INVALID_EMAIL", AuthError::InvalidEmail},
      {"INVALID_PASSWORD", AuthError::WrongPassword},
      {"EMAIL_NOT_FOUND", AuthError::UserNotFound},
      {"USER_NOT_FOUND", AuthError::UserNotFound},
      {"WEAK_PASSWORD", AuthError::WeakPassword},
      {"MISSING_EMAIL", AuthError::MissingEmail},
      {"MISSING_PASSWORD", AuthError::MissingPassword},
      {"TOO_MANY_ATTEMPTS_TRY_LATER", AuthError::TooManyRequests},
      {"UNSUPPORTED_PROVIDER", AuthError::NoSuchProvider},
      {"MISSING_ID_TOKEN", AuthError::InvalidCredential},
      {"INVALID_ID_TOKEN", AuthError::InvalidCredential},
      {"MISSING_REFRESH_TOKEN", AuthError::InvalidUserToken},
      {"INVALID_REFRESH_TOKEN", AuthError::InvalidUserToken},
      {"INVALID_TOKEN", AuthError::InvalidUserToken},
      {"TOKEN_EXPIRED", AuthError::UserTokenExpired},
      {"NETWORK_ERROR", AuthError::NetworkRequestFailed},
  };
  auto it = table.find(backendError);
  return it == table.end() ? AuthError::Failure : it->second;
}

// The second token is ignored; the credential carries the ID token alone.
Credential GoogleAuthProvider::GetCredential(const std::string& idToken, const std::string&) {
  return {"google", idToken};
}

Credential FacebookAuthProvider::GetCredential(const std::string& accessToken) {
  return {"facebook", accessToken};
}

AuthClient::AuthClient() {
  engine::Engine& e = *engine::Engine::Current();
  // Without a data directory file_ stays empty, which Persist and SignOut take as the sign to
  // leave the disk alone.
  if (e.platform().dataDir.empty()) {
    loaded_ = true;
  } else {
    file_ = session_file::PathIn(e.platform().dataDir);
    // The worker fills this holder and the main thread reads it afterwards. Run posts the
    // continuation after the work has returned, so the two never touch it at the same time.
    auto stored = std::make_shared<std::optional<StoredSession>>();
    BackgroundQueue::Get().Run([file = file_, stored] { *stored = session_file::Load(file); },
                               [this, stored] {
                                 if (*stored) {
                                   // Only current_ is restored here. BackendSession gets no
                                   // credentials yet, so CheckExpiry stays idle until a sign-in or
                                   // refresh has been adopted, even though refreshAt is still 0.
                                   current_ = Session{{(*stored)->uid, (*stored)->displayName,
                                                       (*stored)->email, (*stored)->provider},
                                                      **stored};
                                 }
                                 // Set before the held work runs, so that a WhenLoaded call made
                                 // from inside that work runs at once instead of joining a list
                                 // nobody drains again.
                                 loaded_ = true;
                                 auto work = std::move(waiting_);
                                 waiting_.clear();
                                 for (auto& w : work)
                                   w();
                               });
  }
  e.AddLateStage([this](float) { CheckExpiry(); });
}

AuthClient& AuthClient::DefaultInstance() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* client = e.GetService<AuthClient>()) return *client;
  return e.AddService<AuthClient>();
}

// Work runs inside this call once loading is done, otherwise later from the load's continuation,
// in the order it was added.
void AuthClient::WhenLoaded(std::function<void()> work) {
  if (loaded_) {
    work();
  } else {
    waiting_.push_back(std::move(work));
  }
}

ServiceTask<AuthUser> AuthClient::SignInAnonymouslyAsync() {
  ServiceTask<AuthUser> task;
  WhenLoaded([this, task] {
    // Tested inside WhenLoaded because current_ is empty until the file has been read, and an
    // earlier test would make a new guest for a returning player.
    if (!current_) {
      SignIn(Post("/v1/auth/anonymous")).ContinueWith([task](const ServiceTask<AuthUser>& t) {
        if (t.IsCompletedSuccessfully())
          task.SetResult(t.Result());
        else
          task.SetFaulted(t.Error(), t.InnerErrors());
      });
      return;
    }
    // A stored player signs in again through its refresh token; one the backend no longer
    // knows (its database was reset, the account deleted) is replaced by a new guest.
    Refresh([this, task](const BackendAnswer& answer) {
      // The error decides whether the stored player survives. INVALID_REFRESH_TOKEN maps to
      // InvalidUserToken and leads to a new guest, while NETWORK_ERROR fails the task but leaves
      // current_ and the file in place for another attempt.
      if (answer.ok && Adopt(answer)) {
        task.SetResult(current_->user);
      } else if (AuthErrorFor(answer.error) == AuthError::InvalidUserToken) {
        // Cleared before signing in, so Adopt finds no earlier session and sends no sign-out for a
        // token the backend has just refused.
        current_.reset();
        SignIn(Post("/v1/auth/anonymous")).ContinueWith([task](const ServiceTask<AuthUser>& t) {
          if (t.IsCompletedSuccessfully())
            task.SetResult(t.Result());
          else
            task.SetFaulted(t.Error(), t.InnerErrors());
        });
      } else {
        Fault(task, answer);
      }
    });
  });
  return task;
}

ServiceTask<AuthUser> AuthClient::CreateUserWithEmailAndPasswordAsync(const std::string& email,
                                                                      const std::string& password) {
  return SignIn(Post("/v1/auth/register", EmailBody(email, password)));
}

ServiceTask<AuthUser> AuthClient::SignInWithEmailAndPasswordAsync(const std::string& email,
                                                                  const std::string& password) {
  return SignIn(Post("/v1/auth/signin", EmailBody(email, password)));
}

// The token travels under the key "idToken" for every provider, including the access token that
// FacebookAuthProvider puts in the credential.
ServiceTask<AuthUser> AuthClient::SignInWithCredentialAsync(const Credential& credential) {
  return SignIn(Post("/v1/auth/provider", nlohmann::ordered_json{{"provider", credential.provider},
                                                                 {"idToken", credential.token}}));
}

ServiceTask<AuthUser> AuthClient::SignIn(BackendCall call) {
  ServiceTask<AuthUser> task;
  // Waiting for the load matters here too: if an answer were adopted first, the load's
  // continuation could put the older stored player back over it.
  WhenLoaded([this, task, call = std::move(call)]() mutable {
    SendToBackend(std::move(call), [this, task](const BackendAnswer& answer) {
      // Adopt raises StateChanged before the task completes, so its listeners run ahead of
      // whatever waits on the task.
      if (answer.ok && Adopt(answer)) {
        task.SetResult(current_->user);
      } else {
        Fault(task, answer);
      }
    });
  });
  return task;
}

// Also covers an answer that was ok but that Adopt turned down; it is reported as BAD_ANSWER,
// which maps to Failure. A refused registration with EMAIL_EXISTS yields code 8, with the
// backend's string and message beside it.
void AuthClient::Fault(const ServiceTask<AuthUser>& task, const BackendAnswer& answer) {
  const std::string error = answer.ok ? "BAD_ANSWER" : answer.error;
  const std::string text = answer.ok ? "the backend's answer is not a sign-in" : answer.ErrorText();
  task.SetFaulted(text,
                  {ServiceError{static_cast<int>(AuthErrorFor(error)), error, answer.message}});
}

// Needs a current session. The flag stops CheckExpiry from starting a second refresh while this
// one is under way, and it is lowered before the callback runs.
void AuthClient::Refresh(std::function<void(const BackendAnswer&)> then) {
  refreshing_ = true;
  SendToBackend(Post("/v1/auth/refresh",
                     nlohmann::ordered_json{{"refreshToken", current_->stored.refreshToken}}),
                [this, then = std::move(then)](const BackendAnswer& answer) {
                  refreshing_ = false;
                  then(answer);
                });
}

bool AuthClient::Adopt(const BackendAnswer& answer) {
  const auto& j = answer.body;
  // Both fields are required, and the test comes before any change, so a rejected answer leaves
  // the existing session as it was.
  if (!j.is_object() || Text(j, "uid").empty() || Text(j, "refreshToken").empty()) return false;
  Session s;
  s.user = {Text(j, "uid"), Text(j, "displayName"), Text(j, "email"), Text(j, "provider")};
  // The fields are filled by position: provider, email, display name here, but display name,
  // email, provider in AuthUser above. All are strings, so a swapped pair would still compile.
  s.stored = {s.user.UserId,
              s.user.ProviderId,
              s.user.Email,
              s.user.DisplayName,
              Text(j, "idToken"),
              Text(j, "refreshToken"),
              0};
  const auto expiresIn = j.value("expiresIn", std::int64_t{3600});
  s.stored.expiresAt = NowSeconds() + expiresIn;
  // With a lifetime of 3600 seconds the margin is min(300, 1800) = 300 and the refresh falls due
  // after 3300. With 120 it is min(300, 60) = 60, so a short-lived token is not due again the
  // moment it arrives.
  s.refreshAt = s.stored.expiresAt - std::min(kRefreshMarginSeconds, expiresIn / 2);
  const bool changedUser = !current_ || current_->user.UserId != s.user.UserId;
  // The replaced account's token has to be read before current_ is overwritten below. A refresh
  // that returns the same uid skips this and raises no StateChanged.
  if (current_ && changedUser) EndAtBackend(current_->stored.refreshToken);
  current_ = std::move(s);
  // Done before StateChanged, so a listener that sends a request already finds the new token.
  BackendSession::Get().SetCredentials(current_->user.UserId, current_->stored.idToken);
  Persist();
  if (changedUser) StateChanged.Invoke();
  return true;
}

// Copies the session because the worker runs later, when the main thread may have changed or
// cleared current_. A failed save costs only the next launch; this one goes on with the session in
// memory.
void AuthClient::Persist() {
  if (file_.empty()) return;
  StoredSession snapshot = current_->stored;
  BackgroundQueue::Get().Run([file = file_, snapshot] {
    if (!session_file::Save(file, snapshot)) {
      engine::Debug::LogWarning("Auth: the session could not be kept for the next launch");
    }
  });
}

// The answer is ignored, so giving up a session locally never waits on the backend or fails with
// it.
void AuthClient::EndAtBackend(const std::string& refreshToken) {
  SendToBackend(Post("/v1/auth/signout", nlohmann::ordered_json{{"refreshToken", refreshToken}}),
                [](const BackendAnswer&) {});
}

void AuthClient::SignOut() {
  if (!current_) return;
  // Must come before the reset, which discards the token.
  EndAtBackend(current_->stored.refreshToken);
  current_.reset();
  BackendSession::Get().ClearCredentials();
  // Goes through the same queue as Persist. Jobs run in order, so a save queued earlier cannot
  // bring the file back after its removal.
  if (!file_.empty()) BackgroundQueue::Get().Run([file = file_] { session_file::Remove(file); });
  StateChanged.Invoke();
}

void AuthClient::CheckExpiry() {
  // Only a session signed in this launch (its access token in BackendSession) is kept fresh.
  if (!current_ || refreshing_ || !BackendSession::Get().signedIn()) return;
  if (NowSeconds() < current_->refreshAt) return;
  Refresh([this](const BackendAnswer& answer) {
    if (!current_) return;  // signed out meanwhile
    if (answer.ok) {
      Adopt(answer);
    } else {
      engine::Debug::LogWarning("Auth: the session could not be refreshed (" + answer.error + ")");
      // Without this, refreshAt would stay in the past and the next check would send another
      // refresh straight away.
      current_->refreshAt = NowSeconds() + 60;  // try again later
    }
  });
}

}  // namespace services
