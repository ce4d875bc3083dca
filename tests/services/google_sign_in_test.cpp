/*
 * Drives the browser sign-in from end to end against a real server with its development provider
 * enabled. The game asks the platform to open an address; the tests fetch that page with curl,
 * submit its form and follow the redirect by hand to the listener the game opened on loopback.
 * Engine frames then carry the task to its end. The fixture starts the server first and publishes
 * its address through the session and settings, which every sign-in here depends on.
 */
#include "services/google_sign_in.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "engine/engine.h"
#include "services/backend_session.h"
#include "services/game_settings.h"
#include "tintrix/server/ConfigFile.h"
#include "tintrix/server/Server.h"

namespace services {
namespace {

namespace fs = std::filesystem;

// A browser, as far as the sign-in needs one: plain requests, no redirects followed.
struct BrowserAnswer {
  long status = 0;
  std::string body;
  std::string location;
};

// curl may deliver a body in several pieces, so each is appended. Returning any count other than
// the bytes received would make curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Sends a GET, or a POST when a form is given. A failed transfer leaves the status at 0, which no
// caller's status check accepts.
BrowserAnswer Visit(const std::string& url, const std::string* form = nullptr) {
  BrowserAnswer answer;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  // curl keeps only the pointer, so the form must stay alive until the transfer has ended.
  if (form != nullptr) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form->c_str());
  if (curl_easy_perform(curl) == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    char* location = nullptr;
    // With redirects not followed, curl reports where it would have gone. The text belongs to the
    // handle and is copied before cleanup.
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    if (location != nullptr) answer.location = location;
  }
  curl_easy_cleanup(curl);
  return answer;
}

std::string Unescape(std::string text) {
  // The ampersand comes last: decoded first, "&amp;lt;" would turn into "&lt;" and then wrongly
  // into "<".
  const std::pair<const char*, const char*> entities[] = {
      {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    // The search resumes after the replaced character, so "&amp;amp;" becomes "&amp;" and is not
    // decoded twice.
    for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::strlen(entity), plain);
    }
  }
  return text;
}

// Percent-encodes a form value. curl allocates the result, so it is copied and then released with
// curl_free.
std::string Escape(const std::string& text) {
  char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
  std::string out = escaped;
  curl_free(escaped);
  return out;
}

// Fills in the development sign-in page the way a tester would and submits it; the answer is
// the redirect back to the game.
BrowserAnswer SubmitSignInPage(const std::string& pageUrl, const std::string& decision) {
  const BrowserAnswer page = Visit(pageUrl);
  EXPECT_EQ(page.status, 200) << page.body;
  std::string form =
      "decision=" + decision + "&subject=tester-9&name=Tess&email=tess%40example.com";
  // The raw string needs its own delimiter because the pattern itself contains a closing
  // parenthesis followed by a quote.
  static const std::regex hidden(R"re(<input type="hidden" name="([a-z_]+)" value="([^"]*)">)re");
  for (auto it = std::sregex_iterator(page.body.begin(), page.body.end(), hidden);
       it != std::sregex_iterator(); ++it) {
    // Hidden values are sent back unchanged in meaning: HTML entities are decoded first, then the
    // plain text is encoded for the form.
    form += "&" + (*it)[1].str() + "=" + Escape(Unescape((*it)[2].str()));
  }
  // The form posts back to the page's own address.
  return Visit(pageUrl.substr(0, pageUrl.find('?')), &form);
}

// Owns one engine and one server per test, in a folder named after the process and the test so
// that parallel runs do not collide.
class GoogleSignInTest : public ::testing::Test {
 protected:
  GoogleSignInTest()
      : dir_(fs::temp_directory_path() /
             ("tintrix-google-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        engine_(Options(dir_)) {
    // The database file lives in this folder, so it must exist before the server starts.
    fs::create_directories(dir_ / "backend");
    tintrix::server::Options options;
    options.database = "sqlite:" + (dir_ / "backend" / "game.db").string();
    tintrix::server::Config config = tintrix::server::DefaultConfig();
    config.auth.devProvider.enabled = true;
    config.dataDir = (dir_ / "backend").string();
    // The game signs in as the client the server expects as audience; another id would give ID
    // tokens made out to the wrong client.
    clientId_ = config.auth.google.audience;
    options.config = config;
    options.log = [](tintrix::server::LogLevel, std::string_view) {};
    backend_ = std::make_unique<tintrix::server::Server>(options);
    const auto started = backend_->Start();
    // An ASSERT cannot be used in a constructor because it returns from the function, so a failed
    // start is only recorded here.
    EXPECT_TRUE(started) << started.error;
    baseUrl_ = "http://127.0.0.1:" + std::to_string(started.port);
    GameSettings settings;
    settings.googleWebClientId = clientId_;
    settings.googleSignInTimeoutSeconds = 20;
    GameSettings::Install(settings);
    BackendSession::Get().SetOnline(baseUrl_);
  }

  // The server stops before its database folder is removed. The error code overload keeps a failed
  // removal from throwing out of the destructor.
  ~GoogleSignInTest() override {
    backend_->Stop();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Static because the constructor calls it while engine_ is still being built.
  static engine::Engine::Options Options(const fs::path& dir) {
    engine::Engine::Options options;
    options.dataDir = dir;
    options.echoLog = false;
    return options;
  }

  // The two modes exclude each other: a games sign-in sets useGameSignIn and asks for no ID token,
  // an ordinary one does the reverse.
  void Configure(bool games) {
    auto configuration = std::make_shared<GoogleSignInConfiguration>();
    configuration->webClientId = clientId_;
    configuration->requestEmail = true;
    configuration->requestIdToken = !games;
    configuration->useGameSignIn = games;
    GoogleSignIn::SetConfiguration(configuration);
  }

  // Steps frames until `done`, for at most 20 seconds of real time.
  template <class Done>
  bool StepUntil(Done done) {
    // The limit is real time because the server and listener work outside the engine's frames. The
    // short sleep gives them room, and the last call to done counts a result reached on the final
    // step.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < until) {
      engine_.Step(0.016);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  // The address the game asked the system browser to open.
  std::string OpenedAddress() {
    // Serves one browser sign-in per test, since an address already in the list ends the wait at
    // once.
    EXPECT_TRUE(StepUntil([&] { return !engine_.platform().openedUrls().empty(); }));
    return engine_.platform().openedUrls().empty() ? "" : engine_.platform().openedUrls().back();
  }

  // A full round trip through the browser; the task is returned once it has ended.
  ServiceTask<GoogleSignInUser> SignInThroughBrowser(const std::string& decision,
                                                     bool games = false) {
    Configure(games);
    auto task = GoogleSignIn::DefaultInstance().SignIn();
    const std::string address = OpenedAddress();
    EXPECT_EQ(address.rfind(baseUrl_ + "/v1/oidc/authorize?", 0), 0u) << address;
    const BrowserAnswer back = SubmitSignInPage(address, decision);
    EXPECT_EQ(back.status, 303);
    EXPECT_EQ(back.location.rfind("http://127.0.0.1:", 0), 0u) << back.location;
    // No frames are stepped during this blocking request, so the listener has to answer without
    // them; the task itself is finished by the stepping below.
    const BrowserAnswer listener = Visit(back.location);
    EXPECT_EQ(listener.status, 200);
    EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
    return task;
  }

  // Trades an ID token for a backend account, as the game would. The body and header list stay
  // alive until the transfer is over, and an answer that is not JSON becomes a discarded value
  // instead of an exception.
  nlohmann::json BackendSignIn(const std::string& idToken) {
    std::string body = nlohmann::json{{"provider", "Google"}, {"idToken", idToken}}.dump();
    CURL* curl = curl_easy_init();
    std::string answer;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    const std::string url = baseUrl_ + "/v1/auth/provider";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return nlohmann::json::parse(answer, nullptr, false);
  }

  // Members are built in this order, and engine_ takes its data folder from dir_, so dir_ must
  // stay first.
  fs::path dir_;
  engine::Engine engine_;
  std::unique_ptr<tintrix::server::Server> backend_;
  std::string baseUrl_;
  std::string clientId_;
};

TEST_F(GoogleSignInTest, TheBrowserRoundTripEndsWithAnIdTokenTheBackendAccepts) {
  const auto task = SignInThroughBrowser("allow");
  ASSERT_TRUE(task.IsCompletedSuccessfully()) << task.Error();
  const GoogleSignInUser& user = task.Result();
  EXPECT_EQ(user.userId, "tester-9");
  EXPECT_EQ(user.email, "tess@example.com");
  EXPECT_EQ(user.displayName, "Tess");
  ASSERT_FALSE(user.idToken.empty());
  const nlohmann::json account = BackendSignIn(user.idToken);
  EXPECT_EQ(account["provider"], "google") << account.dump();
  EXPECT_EQ(account["displayName"], "Tess");
  // The refresh token is kept for the owner only.
  const auto kept = fs::status(dir_ / "google_sign_in.json").permissions();
  EXPECT_EQ(kept & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(GoogleSignInTest, APlayerWhoCancelsOnThePageEndsTheTaskCancelled) {
  // Refusing still redirects to the listener like a normal answer, yet the task must end cancelled
  // and not faulted.
  EXPECT_TRUE(SignInThroughBrowser("deny").IsCanceled());
}

TEST_F(GoogleSignInTest, AGamesSignInNamesThePlayerButCarriesNoIdToken) {
  const auto task = SignInThroughBrowser("allow", true);
  ASSERT_TRUE(task.IsCompletedSuccessfully()) << task.Error();
  EXPECT_EQ(task.Result().userId, "tester-9");
  EXPECT_EQ(task.Result().idToken, "");
}

TEST_F(GoogleSignInTest, ARedirectWithAnotherStateIsRefused) {
  Configure(false);
  auto task = GoogleSignIn::DefaultInstance().SignIn();
  const BrowserAnswer back = SubmitSignInPage(OpenedAddress(), "allow");
  // Only the state value changes and the rest of the genuine redirect stays, so a refusal can be
  // blamed on the state alone.
  const std::string forged =
      std::regex_replace(back.location, std::regex("state=[^&]*"), "state=someone-elses");
  // Guards against a pattern that matched nothing, which would send the genuine redirect.
  ASSERT_NE(forged, back.location);
  Visit(forged);
  ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
  ASSERT_TRUE(task.IsFaulted());
  ASSERT_FALSE(task.InnerErrors().empty());
  EXPECT_EQ(task.InnerErrors()[0].name, "SIGN_IN_FAILED");
}

TEST_F(GoogleSignInTest, SilentSignInUsesTheKeptTokenUntilSignOut) {
  Configure(false);
  // The folder is new and holds no token, so the silent attempt must fault and ask for a real
  // sign-in.
  auto none = GoogleSignIn::DefaultInstance().SignInSilently();
  ASSERT_TRUE(StepUntil([&] { return none.IsCompleted(); }));
  ASSERT_TRUE(none.IsFaulted());
  EXPECT_EQ(none.InnerErrors().at(0).name, "SIGN_IN_REQUIRED");

  ASSERT_TRUE(SignInThroughBrowser("allow").IsCompletedSuccessfully());
  auto silent = GoogleSignIn::DefaultInstance().SignInSilently();
  ASSERT_TRUE(StepUntil([&] { return silent.IsCompleted(); }));
  ASSERT_TRUE(silent.IsCompletedSuccessfully()) << silent.Error();
  EXPECT_EQ(BackendSignIn(silent.Result().idToken)["displayName"], "Tess");

  GoogleSignIn::DefaultInstance().Disconnect();
  auto after = GoogleSignIn::DefaultInstance().SignInSilently();
  ASSERT_TRUE(StepUntil([&] { return after.IsCompleted(); }));
  EXPECT_TRUE(after.IsFaulted());
  EXPECT_FALSE(fs::exists(dir_ / "google_sign_in.json"));
}

TEST_F(GoogleSignInTest, ASignInNobodyCompletesIsCancelledAfterTheTimeout) {
  // Starts from the installed settings to keep the client id, and is installed before SignIn so
  // that the short timeout applies to it.
  GameSettings settings = GameSettings::Current();
  settings.googleSignInTimeoutSeconds = 1;
  GameSettings::Install(settings);
  Configure(false);
  auto task = GoogleSignIn::DefaultInstance().SignIn();
  ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
  EXPECT_TRUE(task.IsCanceled());
  // The browser was opened, so the cancellation comes from the waiting and not from a sign-in that
  // never started.
  EXPECT_EQ(engine_.platform().openedUrls().size(), 1u);
}

TEST_F(GoogleSignInTest, WithoutItsBackendTheSignInFaultsAtOnce) {
  // Undoes the online state set by the fixture; the server itself is still running.
  BackendSession::Get().SetOffline();
  Configure(false);
  auto task = GoogleSignIn::DefaultInstance().SignIn();
  ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
  ASSERT_TRUE(task.IsFaulted());
  EXPECT_EQ(task.InnerErrors().at(0).name, "NETWORK_ERROR");
  EXPECT_TRUE(engine_.platform().openedUrls().empty());
}

}  // namespace
}  // namespace services
