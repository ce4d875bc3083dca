// The online game through the driver: against the embedded backend, and against a separately
// started tintrix-server that the game reaches through `server_url`.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "play_helpers.h"
#include "process/ChildProcess.h"
#include "support/HttpClient.h"

namespace e2e {
namespace {

using testsupport::TempDir;

// A file that cannot be opened yields an empty string, so callers meet a missing file as a failed
// match or a blank message instead of an exception.
std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns the first quoted value after `admin_credential = `, or an empty string when nothing
// matches. The file is read at call time, so the backend must have written it by then.
std::string AdminCredentialIn(const std::filesystem::path& secretsFile) {
  const std::string text = Slurp(secretsFile);
  std::smatch m;
  return std::regex_search(text, m, std::regex("admin_credential = \"([^\"]+)\"")) ? m[1].str()
                                                                                   : "";
}

// The suite's parameter. It decides whether a child process is started, where the port comes from
// and which directory holds the secrets file.
enum class BackendKind { Embedded, Server };

// Where the game's backend is for one test: inside the game (nothing to start), or a
// tintrix-server child process on a free loopback port with its own SQLite file.
class Backend {
 public:
  // This write truncates game.toml and StartServer appends to it, so the reachability line has to
  // be written first.
  Backend(BackendKind kind, const std::filesystem::path& gameData) : kind_(kind), game_(gameData) {
    // Loopback is all the game needs here, also on a machine without other interfaces.
    std::ofstream(dir_.path() / "game.toml") << "network_reachability = \"reachable\"\n";
    // The embedded kind leaves game.toml without a `server_url`.
    if (kind == BackendKind::Embedded) return;
    StartServer();
  }
  // Kept apart from the constructor because the fatal ASSERT_GT needs a function that returns
  // void. If it fails, only this function is left: the constructor still completes, and game.toml
  // has no server address.
  void StartServer() {
    const std::string db = "sqlite:" + (dir_.path() / "server.sqlite3").string();
    // The development OpenID provider stands in for Google, as a test server may let it.
    std::ofstream(dir_.path() / "server.toml") << "[auth.dev_provider]\nenabled = true\n";
    // Port 0 lets the system pick a free port, so parallel runs do not collide. XDG_DATA_HOME
    // points at this object's own directory, which is where Admin() later looks for the server's
    // secrets.
    server_ = std::make_unique<tintrix::server::testing::ChildProcess>(
        std::vector<std::string>{TINTRIX_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db", db,
                                 "--config", (dir_.path() / "server.toml").string()},
        std::map<std::string, std::string>{{"XDG_DATA_HOME", dir_.path().string()}},
        (dir_.path() / "out.log").string(), (dir_.path() / "err.log").string());
    // The chosen port is known only once the child is running, so the game's config cannot be
    // completed earlier. On failure the message carries the server's error output.
    port_ = server_->WaitForPort(20);
    ASSERT_GT(port_, 0) << Slurp(dir_.path() / "err.log");
    // Append mode keeps the reachability line that the constructor wrote.
    std::ofstream(dir_.path() / "game.toml", std::ios::app)
        << "server_url = \"http://127.0.0.1:" << port_ << "\"\nissuer = \"backend\"\n";
  }
  // Valid only for the Server kind, since `server_` is null for Embedded. game.toml still names
  // the old address afterwards, so later launches with the same Args() look for a server that is
  // gone.
  void StopServer() {
    server_->Signal(SIGTERM);
    server_->Wait(20);
  }
  // Puts the config option before the caller's own: {"--seed", "5"} becomes {"--config", path,
  // "--seed", "5"}. The vector is taken by value, so the caller's copy is unchanged.
  std::vector<std::string> Args(std::vector<std::string> more = {}) const {
    more.insert(more.begin(), {"--config", (dir_.path() / "game.toml").string()});
    return more;
  }
  // The backend's port, as the running game reports it.
  int Port(DriverSession& game) const {
    // The server's port was stored at start. The embedded one has to be read from the log of a
    // game that is already running.
    if (kind_ == BackendKind::Server) return port_;
    for (const json& line : game.Ok("log 2000")) {
      const std::string text = line["text"];
      // The searched text is 30 characters long, so `at + 30` is the first digit of the port; stoi
      // stops at the first character that is not a digit. Change the text and the offset together.
      const auto at = text.find("embedded backend on 127.0.0.1:");
      if (at != std::string::npos) return std::stoi(text.substr(at + 30));
    }
    // A fatal assertion cannot be used in a function returning int, so the failure is recorded and
    // 0 is returned.
    ADD_FAILURE() << "no embedded backend in the log";
    return 0;
  }
  // The embedded backend keeps its secrets in the game's data directory, the child server in the
  // directory given to it as XDG_DATA_HOME.
  std::string Admin() const {
    return AdminCredentialIn(kind_ == BackendKind::Server ? dir_.path() / "tintrix-server.secrets"
                                                          : game_ / "tintrix-server.secrets");
  }

 private:
  BackendKind kind_;
  std::filesystem::path game_;
  // Declared before `server_`, so it is destroyed after it: the child process object goes first,
  // then the directory holding its database and logs.
  TempDir dir_;
  std::unique_ptr<tintrix::server::testing::ChildProcess> server_;
  // Stays 0 for the embedded kind, whose port Port() finds in the log instead.
  int port_ = 0;
};

// Plain substring search, case-sensitive, within single log lines; a text spread over two lines is
// not found.
bool LogHas(DriverSession& game, const std::string& text) {
  for (const json& line : game.Ok("log 2000"))
    if (line["text"].get<std::string>().find(text) != std::string::npos) return true;
  return false;
}

// Each test gets a fresh data directory and backend, while the launches within one test share
// both. `data_` must stay declared before `backend_`, because members are initialized in that
// order and the backend takes its path.
class OnlineFlow : public ::testing::TestWithParam<BackendKind> {
 protected:
  TempDir data_;
  Backend backend_{GetParam(), data_.path()};
};

// Becomes the last part of the test's name, where gtest accepts letters, digits and underscores
// but no spaces or dashes.
std::string KindName(const ::testing::TestParamInfo<BackendKind>& info) {
  return info.param == BackendKind::Embedded ? "Embedded" : "Server";
}

// Compares two launches on the same data: the first must create an account and store a new name,
// the second must come back with the same uid and that name.
TEST_P(OnlineFlow, AFirstLaunchMakesAGuestAndARelaunchKeepsItAndTheChosenName) {
  std::string uid;
  {
    // The inner scope ends the first session before the second opens the same data directory.
    DriverSession game(data_.path(), backend_.Args());
    ReachGameScene(game);
    const json login = game.Ok("state LoginManager");
    ASSERT_TRUE(login["signedIn"].get<bool>());
    uid = login["uid"];
    EXPECT_EQ(game.Ok("pref UserId"), uid);
    EXPECT_TRUE(LogHas(game, "Snap Shot Does not Exist"));
    EXPECT_TRUE(LogHas(game, "Saved User Data on DB"));
    EXPECT_EQ(game.Ok("state UserProfile")["signInLine"], "Signed in as a guest");
    game.Ok("tap MenuCanvas/Content/PlayerCard");
    game.Ok("tick 0.4");
    game.Ok("tap ProfileCanvas/Layer/Box/NameField");
    // The field already holds the generated name. If any of it were left, the typed text would be
    // joined to it and the later checks for exactly "Ada" would fail.
    for (int i = 0; i < 14; ++i)
      game.Ok("key backspace");
    game.Ok("text Ada");
    game.Ok("tap ProfileCanvas/Layer/Box/SaveButton");
    game.Ok("tick 0.5");
    game.Send("quit");
    ASSERT_EQ(game.Wait(), 0);
  }
  DriverSession again(data_.path(), backend_.Args());
  ReachGameScene(again);
  EXPECT_EQ(again.Ok("state LoginManager")["uid"], uid);
  // This text is not contained in the first launch's "Snap Shot Does not Exist", so the substring
  // search tells the two cases apart.
  EXPECT_TRUE(LogHas(again, "Snap Shot Exist"));
  EXPECT_EQ(again.Ok("pref UserName"), "Ada");
  EXPECT_EQ(again.Ok("state DBManager")["userName"], "Ada");
  again.Send("quit");
}

// Follows one account through registration, sign-out to a guest and sign-in, using the uid to
// prove that the last step reaches the registered account and not a new one.
TEST_P(OnlineFlow, RegisterSignOutAndSignInAgainWithTheEmail) {
  DriverSession game(data_.path(), backend_.Args());
  ReachGameScene(game);
  const std::string guest = game.Ok("state LoginManager")["uid"];
  game.Ok("tap MenuCanvas/Content/BottomBar/SettingsButton");
  game.Ok("tick 0.5");
  game.Ok("tap SettingsCanvas/Layer/Box/AccountButton");
  EXPECT_TRUE(game.Ok("state LoginManager")["panelsOpen"].get<bool>());
  game.Ok("tap AccountCanvas/Panels/Box/FirstPanel/EmailButton");
  game.Ok("tap AccountCanvas/Panels/Box/SecondPanel/EmailField");
  game.Ok("text ann@example.com");
  game.Ok("tap AccountCanvas/Panels/Box/SecondPanel/PasswordField");
  game.Ok("text secret1");
  // The field reports one asterisk for each of the seven characters of "secret1", not the text
  // itself.
  EXPECT_EQ(game.Ok("get AccountCanvas/Panels/Box/SecondPanel/PasswordField")["components"]
                                                                             ["InputField"]["text"],
            "*******");
  game.Ok("tap AccountCanvas/Panels/Box/SecondPanel/RegisterButton");
  game.Ok("tick 0.5");
  json login = game.Ok("state LoginManager");
  const std::string ann = login["uid"];
  EXPECT_NE(ann, guest);
  EXPECT_EQ(login["signInLine"], "Signed in as ann@example.com");
  EXPECT_FALSE(login["panelsOpen"].get<bool>());
  EXPECT_EQ(game.Ok("scene")["name"], "Game");  // loaded again, with the new account
  EXPECT_EQ(game.Ok("state UserProfile")["signInLine"], "Signed in as ann@example.com");
  EXPECT_EQ(game.Ok("pref Provider"), "Email");

  // Registration closed the panels, so they are opened again before the sign-out button can be
  // tapped.
  game.Ok("call LoginManager OpenAccountPanels");
  game.Ok("tap AccountCanvas/Panels/Box/FirstPanel/SignOutButton");
  game.Ok("tick 0.3");
  login = game.Ok("state LoginManager");
  EXPECT_EQ(login["signInLine"], "Signed in as a guest");
  // Compared with the registered account only; whether the guest is the earlier one is left open.
  EXPECT_NE(login["uid"], ann);

  game.Ok("tap AccountCanvas/Panels/Box/FirstPanel/EmailButton");
  game.Ok("tap AccountCanvas/Panels/Box/SecondPanel/SignInButton");  // fields keep their text
  game.Ok("tick 0.5");
  EXPECT_EQ(game.Ok("state LoginManager")["uid"], ann);
  EXPECT_EQ(game.Ok("state NoticePanel")["shown"], false);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

// Needs three launches: one to change the data on the backend, one to fetch it and store the
// decision, one to show the notice. In the `Update` preference 1 means no update is due and 0
// means one is.
TEST_P(OnlineFlow, AChangedGameDataBringsTheUpdateNoticeAtTheNextLaunch) {
  {
    DriverSession game(data_.path(), backend_.Args());
    ReachGameScene(game);
    EXPECT_EQ(game.Ok("pref Update"), 1);
    EXPECT_EQ(game.Ok("get VersionCanvas")["active"], false);
    // The request is sent while the game runs, because an embedded backend exists only as long as
    // its game.
    tintrix::server::testing::HttpClient admin(backend_.Port(game));
    // The value is itself JSON held in a JSON string, hence the escaped inner quotes.
    const auto answer = admin.Put(
        "/v1/config/Game_Data",
        R"({"value":"{\"Version\":\"9.9.9\",\"TintrixEffectUrl\":\"https://store.example/tintrix\",\"MoreGamesUrl\":\"https://store.example/more\"}"})",
        backend_.Admin());
    EXPECT_EQ(answer.status, 200) << answer.body;
    game.Send("quit");
    ASSERT_EQ(game.Wait(), 0);
  }
  DriverSession again(data_.path(), backend_.Args());
  ReachGameScene(again);
  // This launch's fetch stored the decision after the game scene was made: the next one shows it.
  EXPECT_EQ(again.Ok("pref Update"), 0);
  // Opening the new link shows that this launch already has the changed data, although the notice
  // waits for the next one.
  again.Ok("call Settings MoreGames");
  EXPECT_EQ(again.Ok("opened").back(), "https://store.example/more");
  again.Send("quit");
  ASSERT_EQ(again.Wait(), 0);
  DriverSession third(data_.path(), backend_.Args());
  ReachGameScene(third);
  EXPECT_EQ(third.Ok("get VersionCanvas")["active"], true);
  third.Ok("tick 0.5");
  third.Ok("tap VersionCanvas/Box/UpdateButton");
  EXPECT_EQ(third.Ok("opened").back(), "https://store.example/tintrix");
  third.Send("quit");
}

// "http://127.0.0.1:PORT/path?query" → port and the rest.
std::pair<int, std::string> SplitLoopbackUrl(const std::string& url) {
  std::smatch m;
  EXPECT_TRUE(std::regex_match(url, m, std::regex(R"(http://127\.0\.0\.1:(\d+)(/.*))"))) << url;
  // After a failed match this returns port 0 and an empty path, since the expectation above does
  // not stop the function.
  return m.empty() ? std::pair<int, std::string>{0, ""}
                   : std::pair<int, std::string>{std::stoi(m[1].str()), m[2].str()};
}

// Percent-encodes for a form body, byte by byte: "a b&c" becomes "a%20b%26c", and a UTF-8
// character of two bytes becomes two escapes.
std::string FormEscape(const std::string& text) {
  std::string out;
  // The unsigned type matters: isalnum is undefined for negative values, which a plain char can
  // give for bytes above 127.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the terminating null.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string HtmlUnescape(std::string text) {
  // The ampersand entity must come last. "&amp;lt;" then ends as "&lt;"; decoded first, it would
  // go on to become "<".
  const std::pair<std::string, std::string> entities[] = {
      {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities)
    for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, entity.size(), plain);
  return text;
}

// Plays both sides of the sign-in: the driver controls the game while an HTTP client acts as the
// browser, and the two meet again when the redirect reaches the game's listener.
TEST_P(OnlineFlow, GoogleSignInRoundTripThroughTheBrowser) {
  DriverSession game(data_.path(), backend_.Args());
  ReachGameScene(game);
  const std::string guest = game.Ok("state LoginManager")["uid"];
  game.Ok("call LoginManager OpenAccountPanels");
  game.Ok("tap AccountCanvas/Panels/Box/FirstPanel/GoogleButton");
  // The sign-in package works on threads of its own, in real time.
  json opened;
  // Waits in real time, 200 rounds of 50 ms or about ten seconds at least, and stops as soon as a
  // URL was opened. Each frame lets the game take up work finished on other threads.
  for (int i = 0; i < 200 && opened.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    game.Ok("frames 1");
    opened = game.Ok("opened");
  }
  ASSERT_FALSE(opened.empty());
  // The browser: the development provider's page, filled in and allowed, then its redirect to
  // the game's one-shot listener.
  const auto [providerPort, pagePath] = SplitLoopbackUrl(opened.back());
  EXPECT_EQ(pagePath.rfind("/v1/oidc/authorize?", 0), 0u) << pagePath;
  tintrix::server::testing::HttpClient browser(providerPort);
  const auto page = browser.Get(pagePath);
  ASSERT_EQ(page.status, 200) << page.body;
  EXPECT_NE(page.body.find("evelopment"), std::string::npos);  // it names itself a stand-in
  // The email is already escaped here; the loop below adds the page's hidden fields.
  std::string form = "decision=allow&subject=tester-9&name=Tess&email=tess%40example.com";
  static const std::regex hidden(R"re(<input type="hidden" name="([a-z_]+)" value="([^"]*)">)re");
  // Hidden values are decoded from HTML first and then encoded for the form, otherwise an "&amp;"
  // in the page would be posted literally.
  for (auto it = std::sregex_iterator(page.body.begin(), page.body.end(), hidden);
       it != std::sregex_iterator(); ++it)
    form += "&" + (*it)[1].str() + "=" + FormEscape(HtmlUnescape((*it)[2].str()));
  // The query is cut off, so the request's parameters travel in the posted form alone.
  const auto back = browser.Send("POST", pagePath.substr(0, pagePath.find('?')), form,
                                 {{"Content-Type", "application/x-www-form-urlencoded"}});
  // The redirect itself is wanted, since its Location header holds the address of the game's
  // listener.
  ASSERT_EQ(back.status, 303) << back.body;
  const auto [listenerPort, listenerPath] = SplitLoopbackUrl(back.Header("Location"));
  EXPECT_EQ(tintrix::server::testing::HttpClient(listenerPort).Get(listenerPath).status, 200);

  json login;
  // Real time passes for the sign-in threads and game time for the game. A changed uid ends the
  // wait; running out of rounds shows up in the check after the loop.
  for (int i = 0; i < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    game.Ok("tick 0.1");
    login = game.Ok("state LoginManager");
    if (login["uid"] != guest) break;
  }
  EXPECT_NE(login["uid"], guest);
  EXPECT_EQ(login["signInLine"], "Signed in with Google as Tess");
  EXPECT_TRUE(LogHas(game, "Received Google Token"));
  game.Ok("tick 0.5");
  EXPECT_EQ(game.Ok("state UserProfile")["signInLine"], "Signed in with Google as Tess");
  EXPECT_EQ(game.Ok("pref Provider"), "Google");
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

// Runs every OnlineFlow test twice, once for each kind of backend.
INSTANTIATE_TEST_SUITE_P(Backends, OnlineFlow,
                         ::testing::Values(BackendKind::Embedded, BackendKind::Server), KindName);

// Covers losing the server in mid-session and launching without one. It uses the Server kind
// because StopServer needs a child process.
TEST(OnlineFlowOffline, WithTheServerStoppedTheGamePlaysOnWithoutAHang) {
  TempDir data;
  Backend backend(BackendKind::Server, data.path());
  {
    DriverSession game(data.path(), backend.Args({"--seed", "5"}));
    ReachGameScene(game);
    ASSERT_TRUE(game.Ok("state LoginManager")["signedIn"].get<bool>());
    // Stopped only after sign-in succeeded, so the game loses a connection it had.
    backend.StopServer();
    StartMode(game, "PracticeButton");
    Answer(game, true);
    EXPECT_EQ(game.Ok("state Practice")["Score"].get<int>() > 0, true);
    game.Ok("call LoginManager OpenAccountPanels");
    game.Ok("call LoginManager Login_Register true");
    game.Ok("call LoginManager LoginEmail");
    game.Ok("tick 1");
    EXPECT_EQ(game.Ok("state NoticePanel")["text"], "Login Failed!");  // no answer at all
    game.Send("quit");
    ASSERT_EQ(game.Wait(), 0);
  }
  // The config still names the stopped server's address, so this launch starts with no backend to
  // answer.
  DriverSession again(data.path(), backend.Args({"--seed", "5"}));
  // One second is well short of the 3.2 that ReachGameScene allows the loader, so the scene must
  // still be the loader here.
  again.Ok("tick 1");
  EXPECT_EQ(again.Ok("scene")["name"], "Loader");  // no sign-in opened it early
  ReachGameScene(again);
  EXPECT_EQ(again.Ok("state UserProfile")["signInLine"], "Not signed in");
  EXPECT_TRUE(LogHas(again, "Internet check failed: "));
  StartMode(again, "SpeedButton");
  Answer(again, true);
  again.Send("quit");
  EXPECT_EQ(again.Wait(), 0);
}

}  // namespace
}  // namespace e2e
