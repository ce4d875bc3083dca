// The game's online parts against a backend on 127.0.0.1: sign-in flows, the player's node,
// remote configuration, the connectivity probe and push messages.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "accounts/google_manager.h"
#include "accounts/login_manager.h"
#include "data/db_manager.h"
#include "data/firebase_data.h"
#include "data/internet_checker.h"
#include "data/notice_panel.h"
#include "data/remote_config.h"
#include "data/static_strings.h"
#include "engine/engine.h"
#include "engine/ui/input_field.h"
#include "online_fixture.h"
#include "scenes/scenes.h"
#include "services/game_settings.h"
#include "shell/game_manager.h"
#include "tween/shortcuts.h"

namespace tintrix {
namespace {

using services::BackendCall;
using services::testing::Call;
using services::testing::LocalBackend;
using testsupport::TempDir;

// Each test gets a fresh data folder and starts the game itself through Launch. Calling Launch
// again in the same test reuses the folder, so saved preferences and the push token carry over
// while the engine, its log and its scenes start anew.
class OnlineGameTest : public ::testing::Test {
 protected:
  // A launch of the game with this data folder, its backend at `url` (none: offline).
  void Launch(std::optional<std::string> url, services::GameSettings settings = {}) {
    // The old engine must be gone before the new one is built on the same folder. Plain assignment
    // would construct the new engine while the old one was still alive.
    engine_.reset();
    engine::Engine::Options o;
    o.dataDir = data_.path();
    o.synchronousNetwork = true;
    o.echoLog = false;
    o.seed = 3;
    // The update tests depend on this value: the published version is compared with it.
    o.version = "1.0.0";
    engine_ = std::make_unique<engine::Engine>(o);
    // Loopback is all these tests need; a machine without other interfaces still has it.
    engine_->platform().reachabilityMode = engine::Platform::ReachabilityMode::Reachable;
    tween::Install(*engine_);
    services::GameSettings::Install(std::move(settings));
    // The session is set online or offline before scene 0 loads, because the loader starts the
    // sign-in without any call from a test.
    if (url) {
      services::BackendSession::Get().SetOnline(*url);
    } else {
      services::BackendSession::Get().SetOffline();
    }
    scenes::RegisterScenes(*engine_);
    engine_->LoadSceneNow(0);
  }
  // Steps game time by 0.01 s a frame without waiting in real time, so Frames(50) is half a second
  // for the game.
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine_->Step(0.01);
  }
  // Tests the condition before each step and once more at the end, so a condition that already
  // holds costs no frame. The predicate runs many times and must tolerate that. The default of 400
  // frames is 4 s of game time.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 400) {
    for (int i = 0; i < maxFrames && !done(); ++i)
      engine_->Step(0.01);
    return done();
  }
  bool Logged(const std::string& text) const { return engine_->log().Contains(text); }
  // Counts lines whose whole text equals `text`, looking back over the last 2000 lines. A line
  // that merely begins with the text is not counted.
  int Count(const std::string& text) const {
    int n = 0;
    for (const auto& line : engine_->log().Last(2000))
      n += line.text == text;
    return n;
  }
  // Gives "" while the panel is hidden, so comparing with "" is how the tests check that the
  // notice has closed.
  std::string Notice() const {
    nlohmann::ordered_json j;
    NoticePanel::Instance->Inspect(j);
    return j["shown"].get<bool>() ? j["text"].get<std::string>() : "";
  }
  LoginManager& login() { return *LoginManager::Instance; }
  std::string Uid() const { return services::BackendSession::Get().uid(); }
  // Reads the node straight from the backend, past the game's own data classes, so tests see what
  // was really stored. The request carries a token, so it needs a signed-in session. The body is
  // returned without a look at whether the call succeeded.
  nlohmann::ordered_json Node(const std::string& uid) {
    BackendCall call;
    call.path = "/v1/db/Users/" + uid + "/Data";
    call.withToken = true;
    return Call(*engine_, call).body;
  }
  // Waits for a session, then for scene 1. It accepts any signed-in account, so relaunches use it
  // too. A failed ASSERT here leaves this helper but not the calling test, which runs on with the
  // failure recorded.
  void SignedInAsGuest() {
    ASSERT_TRUE(RunUntil([] { return services::BackendSession::Get().signedIn(); }));
    ASSERT_TRUE(RunUntil([&] { return engine_->scenes().activeSceneIndex() == 1; }));
    Frames(50);  // the game scene has started and closed the notice
  }
  // RegisterEmail and LoginEmail take no arguments; these two fields are their input.
  void TypeCredentials(const std::string& email, const std::string& password) {
    login().emailField->SetText(email);
    login().passField->SetText(password);
  }

  // Declared before the engine so that it is destroyed after it: members go in reverse order, and
  // the engine still has its folder while it shuts down.
  TempDir data_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(OnlineGameTest, AFirstLaunchMakesAGuestWhoseNodeIsTheFirstRecordAndLoadsTheGameOnce) {
  LocalBackend backend;
  Launch(backend.url());
  SignedInAsGuest();
  const std::string uid = Uid();
  const std::string name = engine_->prefs().GetString("UserName", "");
  EXPECT_EQ(name.rfind("Player_", 0), 0u);  // the loader's name, kept
  EXPECT_EQ(engine_->prefs().GetString("UserId", ""), uid);
  EXPECT_EQ(engine_->prefs().GetString("Provider", ""), "Guest");
  EXPECT_EQ(DBManager::Instance->userId, uid);
  // The JSON type keeps insertion order, so comparing the dumped text checks the order of the keys
  // as well as their values.
  EXPECT_EQ(Node(uid).dump(), "{\"UserData\":{\"uid\":\"" + uid + "\",\"UserName\":\"" + name +
                                  "\",\"ProfilePicIndex\":0},\"UserStats\":{\"BestStreak\":1,"
                                  "\"SurvivalScore\":0,\"SpeedScore\":0}}");
  EXPECT_TRUE(Logged("Snap Shot Does not Exist"));
  // 400 frames are 4 s. If the loader's delayed load still fired after the sign-in had opened the
  // game scene, the count below would be 3.
  Frames(400);                                  // past the loader's own delay
  EXPECT_EQ(engine_->scenes().loadCount(), 2);  // the loader scene, then the game scene once
}

TEST_F(OnlineGameTest, ARelaunchKeepsTheAccountTheNodeAndTheNameThePlayerChose) {
  LocalBackend backend;
  Launch(backend.url());
  SignedInAsGuest();
  const std::string uid = Uid();
  // Taken before the local change below, so the comparison at the end shows that neither the new
  // name nor the new numbers reached the backend at the second sign-in.
  const auto node = Node(uid);
  DBManager& db = *DBManager::Instance;
  db.UpdatePlayerData(db.userId, 3, "Ada", 0, 1, 99999);
  // Launch destroys this engine, and the next one knows the player just from what is in the
  // folder.
  engine_->prefs().SaveNow();

  Launch(backend.url());
  SignedInAsGuest();
  EXPECT_EQ(Uid(), uid);
  EXPECT_TRUE(Logged("Snap Shot Exist"));
  EXPECT_EQ(engine_->prefs().GetString("UserName", ""), "Ada");
  EXPECT_EQ(DBManager::Instance->userName, "Ada");
  EXPECT_EQ(Node(uid), node);  // written once, at the first sign-in
}

TEST_F(OnlineGameTest, APlayerWithoutANameGetsTheFullUnixTimeAsGuestName) {
  LocalBackend backend;
  Launch(backend.url());
  Frames(1);  // the loader has made its player; the sign-in is still on its way
  // The name is held in two places, the DBManager and the preferences. Both are emptied so that
  // the sign-in has to make one up.
  DBManager::Instance->userName.clear();
  engine_->prefs().DeleteKey("UserName");
  SignedInAsGuest();
  const std::string name = Node(Uid())["UserData"]["UserName"];
  ASSERT_EQ(name.rfind("Player_", 0), 0u);
  // Seven characters of "Player_" and ten digits of Unix time in seconds, such as 1700000000. A
  // shortened or rounded number would change the length.
  EXPECT_EQ(name.size(), 7u + 10u);
}

// One attempt and the exact notice it must raise. `registering` chooses RegisterEmail over
// LoginEmail.
struct EmailCase {
  bool registering;
  std::string email;
  std::string password;
  std::string notice;
};

TEST_F(OnlineGameTest, EmailFailuresShowTheNoticeOfTheErrorTable) {
  LocalBackend backend;
  Launch(backend.url());
  SignedInAsGuest();
  services::AuthClient& auth = services::AuthClient::DefaultInstance();
  auto made = auth.CreateUserWithEmailAndPasswordAsync("ann@example.com", "secret1");
  ASSERT_TRUE(RunUntil([&] { return made.IsCompleted(); }));
  // The same mistake can read differently by direction: a malformed address is "Register Failed!"
  // when registering but "Invalid Email" when signing in, and the missing-password texts differ by
  // an exclamation mark.
  const EmailCase cases[] = {
      {true, "ann@example.com", "secret1", "Email Already In Use"},
      {true, "bob@example.com", "abc", "Weak Password"},
      {true, "", "secret1", "Missing Email"},
      {true, "not-an-address", "secret1", "Register Failed!"},
      {true, "bob@example.com", "", "Missing Password!"},
      {false, "ann@example.com", "wrong-password", "Wrong Password"},
      {false, "nobody@example.com", "secret1", "Account does not exist"},
      {false, "not-an-address", "secret1", "Invalid Email"},
      {false, "", "secret1", "Missing Email"},
      {false, "ann@example.com", "", "Missing Password"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.registering ? "register " : "sign in ") + c.email + " / " + c.password);
    TypeCredentials(c.email, c.password);
    c.registering ? login().RegisterEmail() : login().LoginEmail();
    Frames(5);
    EXPECT_EQ(Notice(), c.notice);
    // The sign-in row without a password is the last of the table, so whatever it logs comes after
    // this search and cannot disturb it.
    if (c.registering && c.password.empty()) {
      // Caught before the service is asked.
      for (const auto& line : engine_->log().Last(2000))
        EXPECT_EQ(line.text.find("MISSING_PASSWORD"), std::string::npos) << line.text;
    }
    // Closes the panel and gives it 0.4 s, so the next row cannot pass on a notice left from this
    // one.
    NoticePanel::Instance->UpdatePanel(false, false, "");
    Frames(40);
  }
}

TEST_F(OnlineGameTest, RegisteringSignsInWithThePairAndTheNewAccountKeepsTheLocalPlayer) {
  LocalBackend backend;
  Launch(backend.url());
  SignedInAsGuest();
  const std::string guest = Uid();
  DBManager& db = *DBManager::Instance;
  db.UpdatePlayerData(db.userId, 5, "Ada", 4, 9, 80);
  // Taken after the guest's game scene has loaded, so the wait below expects exactly one more
  // load, the one that registering causes.
  const int loads = engine_->scenes().loadCount();
  TypeCredentials("ada@example.com", "secret1");
  login().RegisterEmail();
  // Checked without stepping a frame: RegisterEmail must raise this notice itself, before any
  // reply is handled.
  EXPECT_EQ(Notice(), "Loading...");
  ASSERT_TRUE(RunUntil([&] { return Notice() == "Loading...Please Wait!"; }));
  ASSERT_TRUE(RunUntil([&] { return engine_->scenes().loadCount() == loads + 1; }));
  EXPECT_NE(Uid(), guest);
  EXPECT_EQ(engine_->prefs().GetString("Provider", ""), "Email");
  EXPECT_EQ(LoginManager::SignInDescription(), "Signed in as ada@example.com");
  const auto node = Node(Uid());
  EXPECT_EQ(node["UserData"]["uid"], Uid());
  EXPECT_EQ(node["UserData"]["UserName"], "Ada");
  EXPECT_EQ(node["UserData"]["ProfilePicIndex"], 5);
  // The name and picture index came along from the local player, but the score did not: the last
  // three numbers given to UpdatePlayerData were 4, 9 and 80, none of them 0.
  EXPECT_EQ(node["UserStats"]["SpeedScore"], 0);
  Frames(50);
  EXPECT_EQ(Notice(), "");  // the game scene closed it
}

TEST_F(OnlineGameTest, ProviderSignInsRefuseEmptyTokensAndUnknownProviders) {
  LocalBackend backend;
  Launch(backend.url());
  SignedInAsGuest();
  login().ThirdPartyLogin("", "Google");
  Frames(2);
  EXPECT_EQ(Notice(), "Missing Third party access token");
  NoticePanel::Instance->UpdatePanel(false, false, "");
  // Lets the notice close first; otherwise the empty notice expected after the unknown provider
  // would prove nothing.
  Frames(40);
  login().ThirdPartyLogin("token", "Twitter");
  Frames(5);
  EXPECT_TRUE(Logged("Unsupported provider type: Twitter"));
  EXPECT_EQ(Notice(), "");
  // Facebook is a known provider, unlike Twitter, so the attempt goes ahead and its failure
  // reaches the player as a notice, not just the log.
  login().ThirdPartyLogin("token", "Facebook");
  ASSERT_TRUE(RunUntil([&] { return Notice() == "Login Failed.."; }));
}

TEST_F(OnlineGameTest, AGoogleIdTokenSignsInAndTheProfileSaysSo) {
  LocalBackend backend;
  Launch(backend.url());
  SignedInAsGuest();
  BackendCall issue;
  // The local backend issues the ID token itself, so no Google service takes part. The name in it
  // is the one expected in the log and the profile text.
  issue.method = "POST";
  issue.path = "/v1/dev/id-token";
  issue.body = nlohmann::ordered_json{
      {"subject", "dev-7"}, {"email", "dev@example.com"}, {"name", "Dev Seven"}};
  const auto token = Call(*engine_, issue).body["idToken"].get<std::string>();
  const std::string guest = Uid();
  login().ThirdPartyLogin(token, "Google");
  // The session changes before the new node is written, so both are awaited. The id is compared
  // first, which keeps Node from being asked while the guest is still signed in.
  ASSERT_TRUE(RunUntil([&] { return Uid() != guest && Node(Uid()).is_object(); }));
  EXPECT_TRUE(Logged("User signed in successfully: Dev Seven (" + Uid() + ")"));
  EXPECT_EQ(LoginManager::SignInDescription(), "Signed in with Google as Dev Seven");
  EXPECT_EQ(engine_->prefs().GetString("Provider", ""), "Google");
}

TEST_F(OnlineGameTest, ReadsFollowTheSelectedNodeAndWritesReplaceOrUpdateAsAsked) {
  LocalBackend backend;
  Launch(backend.url());
  SignedInAsGuest();
  FirebaseData& cloud = *FirebaseData::Instance;
  const std::string uid = Uid();
  bool done = false;
  // `done` takes the callback's result, so a write that reports failure ends in the wait running
  // out.
  cloud.UpdateUserPowerups({{"Shield", 2}}, [&](bool ok) { done = ok; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  // Without a callback there is nothing to wait on, hence the fixed five frames. The check below
  // shows a merge: BestStreak goes from 1 to 7 and its two neighbours stay.
  cloud.UpdateUserStats({{"BestStreak", 7}}, nullptr);
  Frames(5);
  auto node = Node(uid);
  EXPECT_EQ(node["UserStats"].dump(), R"({"BestStreak":7,"SurvivalScore":0,"SpeedScore":0})");
  EXPECT_EQ(node["UserPowers"]["Shield"], 2);
  done = false;
  cloud.SaveAllUserData(uid, "Bea", 2, [&](bool ok) { done = ok; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  node = Node(uid);
  EXPECT_FALSE(node.contains("UserPowers"));  // the whole node was replaced
  EXPECT_EQ(node["UserData"]["UserName"], "Bea");

  // A read goes to the node selected last, whatever id it is given; another player's is refused.
  std::optional<services::DataSnapshot> read;
  cloud.ReadUserData("someone-else", [&](const services::DataSnapshot& s) { read = s; });
  ASSERT_TRUE(RunUntil([&] { return read.has_value(); }));
  EXPECT_EQ(read->Value["UserData"]["UserName"], "Bea");
  // Called for its side effect: it selects the other player's node. The read that follows passes
  // the player's own id and is still refused.
  cloud.GetUserDataReference("someone-else");
  cloud.ReadUserData(uid, nullptr);
  ASSERT_TRUE(RunUntil([&] { return Notice() == "Failed To Read Data"; }));
  EXPECT_TRUE(Logged("Failed to add data"));
}

TEST_F(OnlineGameTest, OperatorMessagesReachTheGameWhileItRuns) {
  LocalBackend backend;
  Launch(backend.url());
  SignedInAsGuest();
  // The device must be registered before the message is sent, or there would be no device to queue
  // it for.
  ASSERT_TRUE(RunUntil([&] { return Logged("Push messaging token obtained"); }));
  BackendCall send;
  send.method = "POST";
  send.path = "/v1/push/send";
  send.headers = {{"Authorization", "Bearer " + backend.AdminCredential()}};
  send.body = nlohmann::ordered_json{{"to", {{"uid", Uid()}}}, {"from", "ops"}, {"body", "Hi"}};
  ASSERT_EQ(Call(*engine_, send).body["queued"], 1);
  ASSERT_TRUE(RunUntil([&] { return Logged("Received a new message from: ops"); }));
  // Five more seconds of play, in which a message that had not been acknowledged could arrive a
  // second time.
  Frames(500);
  EXPECT_EQ(Count("Received a new message from: ops"), 1);  // acknowledged, not seen again
  for (const auto& line : engine_->log().Last(2000))
    EXPECT_EQ(line.text.find("token\":"), std::string::npos) << line.text;

  // A relaunch is the same device: its kept token still reads the player's messages.
  struct stat info {};
  ASSERT_EQ(::stat((data_.path() / "push-token").c_str(), &info), 0);
  // The mask drops the file-type bits and leaves the permissions: 0600 lets the owner read and
  // write and gives group and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  Launch(backend.url());
  SignedInAsGuest();
  ASSERT_TRUE(RunUntil([&] { return Logged("Push messaging token obtained"); }));
  EXPECT_FALSE(Logged("Received a new push messaging registration token"));
  // The same request is sent again, as the relaunch kept the uid. One queued message, not two,
  // means the relaunch did not register a second device.
  ASSERT_EQ(Call(*engine_, send).body["queued"], 1);
  EXPECT_TRUE(RunUntil([&] { return Logged("Received a new message from: ops"); }));
}

TEST_F(OnlineGameTest, OfflineTheGamePlaysOnAndTheMissingPushTokenIsShown) {
  Launch(std::nullopt);
  // Limited to 50 frames, half a second: the notice has to appear early in the launch, before the
  // wait for the game scene begins.
  ASSERT_TRUE(RunUntil([&] { return Notice() == "Failed To Load User Card"; }, 50));
  ASSERT_TRUE(RunUntil([&] { return engine_->scenes().activeSceneIndex() == 1; }));
  EXPECT_TRUE(
      Logged("SignInAnonymouslyAsync encountered an error: NETWORK_ERROR: the backend is offline"));
  EXPECT_EQ(LoginManager::SignInDescription(), "Not signed in");
}

// One published Game_Data text and the state it must leave behind. An empty `error` means that the
// log is not checked for the row.
struct ConfigCase {
  std::string name;
  std::string gameData;
  int update;          // -1: unchanged
  std::string rateUs;  // the link afterwards
  std::string error;   // an error line that must be written
};

TEST_F(OnlineGameTest, TheUpdateDecisionIsExactEqualityOfThePublishedVersion) {
  Launch(std::nullopt);
  const ConfigCase cases[] = {
      {"equal", R"({"Version":"1.0.0","TintrixEffectUrl":"s","MoreGamesUrl":"m"})", 1, "s", ""},
      {"case differs", R"({"Version":"1.0.0-RC","TintrixEffectUrl":"s2"})", 0, "s2", ""},
      {"letter case", R"({"Version":"1.0.0","TintrixEffectUrl":"S"})", 1, "S", ""},
      {"missing version", R"({"TintrixEffectUrl":"t"})", 0, "t", ""},
      {"empty version", R"({"Version":""})", 0, "", ""},
      {"not JSON", "{Version: 1", -1, "keep", "Error processing config data: "},
      {"absent", "", -1, "keep", "Failed to parse config data."},
  };
  remoteConfig& config = *engine_->world().FindComponent<remoteConfig>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 7 is neither of the values ApplyConfig writes, 1 for equal versions and 0 for different
    // ones, so a row that must leave the preference alone can be told apart.
    engine_->prefs().SetInt("Update", 7);
    StaticStrings::RateUs = "keep";
    engine_->log().Clear();
    config.ApplyConfig(c.gameData);
    EXPECT_EQ(engine_->prefs().GetInt("Update", 1), c.update == -1 ? 7 : c.update);
    EXPECT_EQ(StaticStrings::RateUs, c.rateUs);
    if (!c.error.empty()) {
      // Guards the index on the next line. Just the start of the line is compared, since the
      // parser's own message follows the colon.
      ASSERT_FALSE(engine_->log().Last(1).empty());
      EXPECT_EQ(engine_->log().Last(1)[0].text.rfind(c.error, 0), 0u);
    }
  }
  // Letter case counts: the app's version text against a differently cased one.
  engine_->platform().version = "1.0.0-rc";
  config.ApplyConfig(R"({"Version":"1.0.0-RC"})");
  EXPECT_EQ(engine_->prefs().GetInt("Update", 1), 0);
  // These strings are static and outlive the engine, so later tests in the same process would
  // otherwise inherit the links.
  StaticStrings::RateUs.clear();
  StaticStrings::MoreGames.clear();
}

TEST_F(OnlineGameTest, AChangedPublishedVersionRaisesTheUpdateCanvasAtTheNextGameScene) {
  LocalBackend backend;
  Launch(backend.url());
  SignedInAsGuest();
  // The configuration arrives some time after the sign-in; the key's presence shows that it has
  // been applied.
  ASSERT_TRUE(RunUntil([&] { return engine_->prefs().HasKey("Update"); }));
  EXPECT_EQ(engine_->prefs().GetInt("Update", 0), 1);
  EXPECT_EQ(StaticStrings::RateUs, "https://tintrix-effect.app/store");
  BackendCall publish;
  publish.method = "PUT";
  publish.path = "/v1/config/Game_Data";
  publish.headers = {{"Authorization", "Bearer " + backend.AdminCredential()}};
  publish.body = nlohmann::ordered_json{
      {"value",
       R"({"Version":"1.1.0","TintrixEffectUrl":"https://store.example/t","MoreGamesUrl":""})"}};
  ASSERT_TRUE(Call(*engine_, publish).ok);
  engine_->prefs().SaveNow();

  Launch(backend.url());
  SignedInAsGuest();
  // The saved value is still 1 from the first launch, so reading 0 means the newly published 1.1.0
  // has been fetched and compared with 1.0.0.
  ASSERT_TRUE(RunUntil([&] { return engine_->prefs().GetInt("Update", 1) == 0; }));
  engine_->scenes().LoadScene(1);  // the next game scene
  Frames(3);
  EXPECT_TRUE(GameManager::Instance->VersionCanvas->activeSelf());
  NoticePanel::Instance->TakeToUpdateAppLink();
  EXPECT_EQ(engine_->platform().openedUrls().back(), "https://store.example/t");
  StaticStrings::RateUs.clear();
  StaticStrings::MoreGames.clear();
}

TEST_F(OnlineGameTest, TheConnectionFlagFollowsTheBackendsStreamAndEachWatchHearsIt) {
  auto backend = std::make_unique<LocalBackend>();
  Launch(backend->url());
  SignedInAsGuest();
  FirebaseData& cloud = *FirebaseData::Instance;
  EXPECT_FALSE(cloud.CheckFireBaseDBStatus());  // false until the first report
  // A second call adds a second watch. Each one logs the report, which is why the counts below are
  // 2 and not 1.
  cloud.CheckFireBaseDBStatus();
  // The stream lives in real time, on a thread of its own.
  const auto realTime = [&](const std::function<bool()>& done) {
    // Sleeps 10 ms before each frame, giving the stream's thread at least 10 s of real time in
    // all. RunUntil steps without sleeping and could use up its frames before the thread had
    // reported.
    for (int i = 0; i < 1000 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Frames(1);
    }
    return done();
  };
  ASSERT_TRUE(realTime([&] { return cloud.isConnectedToFireBase; }));
  EXPECT_EQ(Count("Firebase database connected"), 2);
  backend->Stop();
  ASSERT_TRUE(realTime([&] { return !cloud.isConnectedToFireBase; }));
  EXPECT_EQ(Count("Firebase database disconnected"), 2);
}

// Builds a task that is already complete, so tests can hand it to OnAuthenticationFinished
// directly. An empty `idToken` plays the part of a games sign-in.
services::ServiceTask<services::GoogleSignInUser> GoogleResult(const std::string& idToken) {
  services::ServiceTask<services::GoogleSignInUser> task;
  task.SetResult({"g-1", "dev@example.com", "Dev Seven", idToken});
  return task;
}

TEST_F(OnlineGameTest, AFailedOrCancelledGoogleSignInIsOnlyLogged) {
  Launch(std::nullopt);
  Frames(2);
  GoogleManager& google = *engine_->world().FindComponent<GoogleManager>();
  NoticePanel::Instance->UpdatePanel(false, false, "");
  Frames(40);
  services::ServiceTask<services::GoogleSignInUser> failed, bare, cancelled;
  // The first failure carries an error entry with a status and a message, the second has just a
  // text. They take different branches and log different lines.
  failed.SetFaulted("sign-in failed", {{12501, "SIGN_IN_CANCELLED", "The user closed the page"}});
  bare.SetFaulted("no route to host");
  cancelled.SetCanceled();
  google.OnAuthenticationFinished(failed);
  google.OnAuthenticationFinished(bare);
  EXPECT_TRUE(Logged("Got Error: SIGN_IN_CANCELLED The user closed the page"));
  EXPECT_TRUE(Logged("Got Unexpected Exception?!?no route to host"));
  engine_->log().Clear();
  google.OnAuthenticationFinished(cancelled);
  // 1.5 s, longer than the one-second wait before a received token is used, so a sign-in started
  // by mistake would have shown by now.
  Frames(150);
  EXPECT_TRUE(engine_->log().Last(10).empty());  // a cancelled one leaves no trace
  EXPECT_FALSE(Logged("Received Google Token"));
  EXPECT_EQ(Notice(), "");
}

TEST_F(OnlineGameTest, AGoogleTokenWaitsOneSecondUnderTheNoticeThenSignsIn) {
  LocalBackend backend;
  Launch(backend.url());
  SignedInAsGuest();
  GoogleManager& google = *engine_->world().FindComponent<GoogleManager>();
  google.OnGamesSignIn();
  EXPECT_TRUE(google.configuration->useGameSignIn);
  EXPECT_FALSE(google.configuration->requestIdToken);
  // Both sign-ins share one configuration object, so this call has to undo the flags the games
  // sign-in just set.
  google.OnSignIn();
  EXPECT_FALSE(google.configuration->useGameSignIn);
  EXPECT_TRUE(google.configuration->requestIdToken);
  EXPECT_TRUE(google.configuration->requestEmail);
  Frames(5);

  BackendCall issue;
  issue.method = "POST";
  issue.path = "/v1/dev/id-token";
  issue.body = nlohmann::ordered_json{{"subject", "dev-8"}, {"name", "Dev Eight"}};
  const std::string token = Call(*engine_, issue).body["idToken"];
  const std::string guest = Uid();
  google.OnAuthenticationFinished(GoogleResult(token));
  EXPECT_TRUE(Logged("Received Google Token"));
  Frames(1);
  EXPECT_EQ(Notice(), "Loading...Please Wait!");
  // With the frame above this makes 96 frames, or 0.96 s, just short of the second. The 20 frames
  // allowed next reach 1.16 s.
  Frames(95);
  EXPECT_EQ(Uid(), guest);  // not before the second is up
  ASSERT_TRUE(RunUntil([&] { return Uid() != guest; }, 20));
  EXPECT_TRUE(RunUntil(
      [] { return LoginManager::SignInDescription() == "Signed in with Google as Dev Eight"; }));

  // A games sign-in brings no ID token: the login component says so.
  google.OnAuthenticationFinished(GoogleResult(""));
  ASSERT_TRUE(RunUntil([&] { return Notice() == "Missing Third party access token"; }, 150));
}

// A port that accepts connections and never answers.
class SilentServer {
 public:
  // Listens but does not call accept. The system completes the handshake for connections in the
  // backlog, so a client connects, sends its request and then waits until its own timeout. The
  // port is left at 0 so that the system picks a free one, which getsockname then reads back.
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Turns the awaited answer into something a test can poll: `out` stays empty until the probe ends,
// then holds yes or no. It must outlive the task.
engine::Task<> Probe(std::optional<bool>* out) {
  *out = co_await InternetChecker::IsInternetAvailable();
}

TEST_F(OnlineGameTest, TheProbeSaysNoWithoutANetworkOrWhenTheServerDoesNotAnswer) {
  LocalBackend backend;
  SilentServer silent;
  struct Case {
    std::string name;
    engine::Platform::ReachabilityMode reachability;
    std::string probeUrl;
    bool expected;
    std::string line;
  };
  // An empty `probeUrl` leaves the choice of address to the game; the second row shows that the
  // local backend then answers.
  const Case cases[] = {
      {"no network", engine::Platform::ReachabilityMode::NotReachable, "", false,
       "No network connection."},
      {"backend answers", engine::Platform::ReachabilityMode::Reachable, "", true,
       "Internet is available."},
      {"silent server", engine::Platform::ReachabilityMode::Reachable, silent.url(), false,
       "Internet check failed: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services::GameSettings settings;
    settings.probeUrl = c.probeUrl;
    settings.probeTimeoutSeconds = 1;  // the default 5 s would only slow the test
    Launch(backend.url(), settings);
    // Launch sets the platform to Reachable, so the row's own mode has to be applied after it.
    engine_->platform().reachabilityMode = c.reachability;
    engine_->log().Clear();
    std::optional<bool> result;
    engine_->tasks().Start(Probe(&result));
    // 200 frames are 2 s of game time, twice the probe timeout set above.
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 200));
    EXPECT_EQ(*result, c.expected);
    bool found = false;
    // Matches the start of the line, since the reason for a failed check follows the colon.
    for (const auto& line : engine_->log().Last(100))
      found = found || line.text.rfind(c.line, 0) == 0;
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace tintrix
