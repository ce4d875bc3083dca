// The online game through the driver: against the embedded backend, and against a separately
// started tintrix-server that the game reaches through `server_url`.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "play_helpers.h"
#include "process/ChildProcess.h"
#include "support/HttpClient.h"

namespace e2e {
namespace {

using testsupport::TempDir;

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string AdminCredentialIn(const std::filesystem::path& secretsFile) {
  const std::string text = Slurp(secretsFile);
  std::smatch m;
  return std::regex_search(text, m, std::regex("admin_credential = \"([^\"]+)\"")) ? m[1].str()
                                                                                   : "";
}

enum class BackendKind { Embedded, Server };

// Where the game's backend is for one test: inside the game (nothing to start), or a
// tintrix-server child process on a free loopback port with its own SQLite file.
class Backend {
 public:
  Backend(BackendKind kind, const std::filesystem::path& gameData) : kind_(kind), game_(gameData) {
    // Loopback is all the game needs here, also on a machine without other interfaces.
    std::ofstream(dir_.path() / "game.toml") << "network_reachability = \"reachable\"\n";
    if (kind == BackendKind::Embedded) return;
    StartServer();
  }
  void StartServer() {
    const std::string db = "sqlite:" + (dir_.path() / "server.sqlite3").string();
    server_ = std::make_unique<tintrix::server::testing::ChildProcess>(
        std::vector<std::string>{TINTRIX_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db", db},
        std::map<std::string, std::string>{{"XDG_DATA_HOME", dir_.path().string()}},
        (dir_.path() / "out.log").string(), (dir_.path() / "err.log").string());
    port_ = server_->WaitForPort(20);
    ASSERT_GT(port_, 0) << Slurp(dir_.path() / "err.log");
    std::ofstream(dir_.path() / "game.toml", std::ios::app)
        << "server_url = \"http://127.0.0.1:" << port_ << "\"\n";
  }
  void StopServer() {
    server_->Signal(SIGTERM);
    server_->Wait(20);
  }
  std::vector<std::string> Args(std::vector<std::string> more = {}) const {
    more.insert(more.begin(), {"--config", (dir_.path() / "game.toml").string()});
    return more;
  }
  // The backend's port, as the running game reports it.
  int Port(DriverSession& game) const {
    if (kind_ == BackendKind::Server) return port_;
    for (const json& line : game.Ok("log 2000")) {
      const std::string text = line["text"];
      const auto at = text.find("embedded backend on 127.0.0.1:");
      if (at != std::string::npos) return std::stoi(text.substr(at + 30));
    }
    ADD_FAILURE() << "no embedded backend in the log";
    return 0;
  }
  std::string Admin() const {
    return AdminCredentialIn(kind_ == BackendKind::Server ? dir_.path() / "tintrix-server.secrets"
                                                          : game_ / "tintrix-server.secrets");
  }

 private:
  BackendKind kind_;
  std::filesystem::path game_;
  TempDir dir_;
  std::unique_ptr<tintrix::server::testing::ChildProcess> server_;
  int port_ = 0;
};

bool LogHas(DriverSession& game, const std::string& text) {
  for (const json& line : game.Ok("log 2000"))
    if (line["text"].get<std::string>().find(text) != std::string::npos) return true;
  return false;
}

class OnlineFlow : public ::testing::TestWithParam<BackendKind> {
 protected:
  TempDir data_;
  Backend backend_{GetParam(), data_.path()};
};

std::string KindName(const ::testing::TestParamInfo<BackendKind>& info) {
  return info.param == BackendKind::Embedded ? "Embedded" : "Server";
}

TEST_P(OnlineFlow, AFirstLaunchMakesAGuestAndARelaunchKeepsItAndTheChosenName) {
  std::string uid;
  {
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
  EXPECT_TRUE(LogHas(again, "Snap Shot Exist"));
  EXPECT_EQ(again.Ok("pref UserName"), "Ada");
  EXPECT_EQ(again.Ok("state DBManager")["userName"], "Ada");
  again.Send("quit");
}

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

  game.Ok("call LoginManager OpenAccountPanels");
  game.Ok("tap AccountCanvas/Panels/Box/FirstPanel/SignOutButton");
  game.Ok("tick 0.3");
  login = game.Ok("state LoginManager");
  EXPECT_EQ(login["signInLine"], "Signed in as a guest");
  EXPECT_NE(login["uid"], ann);

  game.Ok("tap AccountCanvas/Panels/Box/FirstPanel/EmailButton");
  game.Ok("tap AccountCanvas/Panels/Box/SecondPanel/SignInButton");  // fields keep their text
  game.Ok("tick 0.5");
  EXPECT_EQ(game.Ok("state LoginManager")["uid"], ann);
  EXPECT_EQ(game.Ok("state NoticePanel")["shown"], false);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST_P(OnlineFlow, AChangedGameDataBringsTheUpdateNoticeAtTheNextLaunch) {
  {
    DriverSession game(data_.path(), backend_.Args());
    ReachGameScene(game);
    EXPECT_EQ(game.Ok("pref Update"), 1);
    EXPECT_EQ(game.Ok("get VersionCanvas")["active"], false);
    tintrix::server::testing::HttpClient operator_(backend_.Port(game));
    const auto answer = operator_.Put(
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

INSTANTIATE_TEST_SUITE_P(Backends, OnlineFlow,
                         ::testing::Values(BackendKind::Embedded, BackendKind::Server), KindName);

TEST(OnlineFlowOffline, WithTheServerStoppedTheGamePlaysOnWithoutAHang) {
  TempDir data;
  Backend backend(BackendKind::Server, data.path());
  {
    DriverSession game(data.path(), backend.Args({"--seed", "5"}));
    ReachGameScene(game);
    ASSERT_TRUE(game.Ok("state LoginManager")["signedIn"].get<bool>());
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
  DriverSession again(data.path(), backend.Args({"--seed", "5"}));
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
