/*
 * Runs the sign-in client inside a real engine against a local backend, covering guest accounts,
 * email errors, offline use and token refresh. Sign-in calls return tasks that complete while the
 * engine runs, so each test passes them through Await before looking at the outcome. The data
 * folder outlives each engine, which lets a second engine on the same folder play the part of a
 * later launch.
 */
#include "services/auth_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "online_fixture.h"
#include "services/session_file.h"

namespace services {
namespace {

using testing::LocalBackend;
using testing::OnlineEngine;
using testsupport::TempDir;

// Runs the engine until the task ends. Running out of time only records a failure and still
// returns the task, so callers check its state before using the result.
template <class T>
ServiceTask<T> Await(OnlineEngine& game, ServiceTask<T> task) {
  EXPECT_TRUE(game.RunUntil([&] { return task.IsCompleted(); }));
  return task;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AuthClient, AGuestKeepsItsAccountAcrossLaunchesInAnOwnerOnlySessionFile) {
  LocalBackend backend;
  TempDir data;
  std::string uid;
  {
    // The inner scope shuts this engine down before the second one opens the same data folder.
    OnlineEngine game(data.path(), backend.url());
    auto task = Await(game, AuthClient::DefaultInstance().SignInAnonymouslyAsync());
    ASSERT_TRUE(task.IsCompletedSuccessfully()) << task.Error();
    uid = task.Result().UserId;
    EXPECT_TRUE(task.Result().IsAnonymous());
    EXPECT_EQ(BackendSession::Get().uid(), uid);
    EXPECT_FALSE(BackendSession::Get().accessToken().empty());
    // Forces the preferences to disk, so the search below looks at what this launch really stored.
    game.engine().prefs().SaveNow();
  }
  const auto file = session_file::PathIn(data.path());
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const auto stored = session_file::Load(file);
  ASSERT_TRUE(stored);
  EXPECT_EQ(ReadFile(data.path() / "prefs.json").find(stored->refreshToken), std::string::npos);

  OnlineEngine again(data.path(), backend.url());
  auto task = Await(again, AuthClient::DefaultInstance().SignInAnonymouslyAsync());
  ASSERT_TRUE(task.IsCompletedSuccessfully()) << task.Error();
  EXPECT_EQ(task.Result().UserId, uid);
  EXPECT_EQ(BackendSession::Get().uid(), uid);
  EXPECT_FALSE(BackendSession::Get().accessToken().empty());
  // The condition never holds, so this simply keeps the engine running up to the limit, leaving
  // time for the rotated token to be stored.
  again.RunUntil([] { return false; }, 3);
  EXPECT_NE(session_file::Load(file)->refreshToken, stored->refreshToken);  // rotated, kept
  for (const auto& line : again.engine().log().Last(200))
    EXPECT_EQ(line.text.find(stored->refreshToken), std::string::npos) << line.text;
}

TEST(AuthClient, AStoredSessionTheBackendNoLongerKnowsIsReplacedByANewGuest) {
  TempDir data;
  std::string uid;
  {
    // This backend and its accounts end with the scope, while the session file stays in the data
    // folder and names a guest the next backend has never seen.
    LocalBackend first;
    OnlineEngine game(data.path(), first.url());
    uid = Await(game, AuthClient::DefaultInstance().SignInAnonymouslyAsync()).Result().UserId;
  }
  LocalBackend fresh;  // a reset database
  OnlineEngine again(data.path(), fresh.url());
  auto task = Await(again, AuthClient::DefaultInstance().SignInAnonymouslyAsync());
  ASSERT_TRUE(task.IsCompletedSuccessfully()) << task.Error();
  EXPECT_NE(task.Result().UserId, uid);
}

// One failing call: registering chooses between creating an account and signing in, and expected
// is the code the task must carry.
struct ErrorCase {
  bool registering;
  std::string email;
  std::string password;
  AuthError expected;
};

TEST(AuthClient, EmailFailuresCarryTheServiceErrorCodes) {
  LocalBackend backend;
  TempDir data;
  OnlineEngine game(data.path(), backend.url());
  AuthClient& auth = AuthClient::DefaultInstance();
  ASSERT_TRUE(Await(game, auth.CreateUserWithEmailAndPasswordAsync("ann@example.com", "secret1"))
                  .IsCompletedSuccessfully());
  // Only ann exists, with the password secret1. Both attempts to register bob must fail, so no row
  // changes what a later one meets.
  const ErrorCase cases[] = {
      {true, "ann@example.com", "secret1", AuthError::EmailAlreadyInUse},
      {true, "not-an-address", "secret1", AuthError::InvalidEmail},
      {true, "bob@example.com", "abc", AuthError::WeakPassword},
      {true, "", "secret1", AuthError::MissingEmail},
      {true, "bob@example.com", "", AuthError::MissingPassword},
      {false, "ann@example.com", "wrong-password", AuthError::WrongPassword},
      {false, "nobody@example.com", "secret1", AuthError::UserNotFound},
      {false, "not-an-address", "secret1", AuthError::InvalidEmail},
      {false, "", "secret1", AuthError::MissingEmail},
      {false, "ann@example.com", "", AuthError::MissingPassword},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.registering ? "register " : "sign in ") + c.email + " / " + c.password);
    auto task =
        Await(game, c.registering ? auth.CreateUserWithEmailAndPasswordAsync(c.email, c.password)
                                  : auth.SignInWithEmailAndPasswordAsync(c.email, c.password));
    ASSERT_TRUE(task.IsFaulted());
    ASSERT_EQ(task.InnerErrors().size(), 1u);
    EXPECT_EQ(task.InnerErrors()[0].code, static_cast<int>(c.expected));
  }
  // The address matches whatever its case and is reported as it was registered. The failed
  // attempts above have not locked the account.
  auto ok = Await(game, auth.SignInWithEmailAndPasswordAsync("ANN@example.com", "secret1"));
  ASSERT_TRUE(ok.IsCompletedSuccessfully());
  EXPECT_EQ(ok.Result().Email, "ann@example.com");
  EXPECT_EQ(ok.Result().ProviderId, "password");
}

TEST(AuthClient, WithTheBackendOfflineASignInFailsAtOnceAsANetworkError) {
  TempDir data;
  // No address is given, so the engine has no backend to call.
  OnlineEngine game(data.path(), std::nullopt);
  auto task = Await(game, AuthClient::DefaultInstance().SignInAnonymouslyAsync());
  ASSERT_TRUE(task.IsFaulted());
  EXPECT_EQ(task.InnerErrors()[0].code, static_cast<int>(AuthError::NetworkRequestFailed));
}

TEST(AuthClient, TheAccessTokenIsRefreshedBeforeItExpires) {
  // With a life of 2 seconds, half is 1 second, so the 1.1 second sleep below passes the halfway
  // point while the token is still valid.
  LocalBackend backend([](tintrix::server::Config& c) { c.auth.accessTokenSeconds = 2; });
  TempDir data;
  OnlineEngine game(data.path(), backend.url());
  ASSERT_TRUE(Await(game, AuthClient::DefaultInstance().SignInAnonymouslyAsync())
                  .IsCompletedSuccessfully());
  const std::string first = BackendSession::Get().accessToken();
  const std::string firstRefresh =
      session_file::Load(session_file::PathIn(data.path()))->refreshToken;
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // past half the token's life
  EXPECT_TRUE(game.RunUntil([&] { return BackendSession::Get().accessToken() != first; }, 20));
  // The new access token is seen in memory; the extra frames leave time for the matching refresh
  // token to reach the file read next.
  game.RunUntil([] { return false; }, 3);
  EXPECT_NE(session_file::Load(session_file::PathIn(data.path()))->refreshToken, firstRefresh);
}

}  // namespace
}  // namespace services
