// The boards and the adverts played through the driver: a shared tintrix-server with two players,
// and the embedded backend with its house adverts.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <memory>

#include "play_helpers.h"
#include "process/ChildProcess.h"

namespace e2e {
namespace {

using testsupport::TempDir;
namespace srv = tintrix::server::testing;

constexpr const char* kSpeedBoard =
    "1c0adeccbc22beaedbbfb1bc38352d3a93a2ec5e71b44b5a7918d33617a4a77f";
constexpr const char* kSurvivalBoard =
    "5aaeb89f0ba2344f178d0a36a52c705cf6913df5f71a8f90ed6a577a6b03a902";

// tintrix-server on a free loopback port with SQLite in `dir`, and the game settings that point
// a game at it (the server's built-in boards and advert units).
class SharedServer {
 public:
  explicit SharedServer(const std::filesystem::path& dir) : dir_(dir) {
    process_ = std::make_unique<srv::ChildProcess>(
        std::vector<std::string>{TINTRIX_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db",
                                 "sqlite:" + (dir / "shared.sqlite3").string()},
        std::map<std::string, std::string>{{"XDG_DATA_HOME", dir.string()}},
        (dir / "server.out").string(), (dir / "server.err").string());
    port_ = process_->WaitForPort(20);
  }
  ~SharedServer() { Stop(); }
  int port() const { return port_; }
  void Stop() {
    if (process_ && process_->Running()) {
      process_->Signal(SIGTERM);
      process_->Wait(20);
    }
  }
  // A game's launch arguments against this server, its data in `gameDir`.
  std::vector<std::string> GameArgs(const std::filesystem::path& gameDir, const std::string& seed) {
    std::filesystem::create_directories(gameDir);
    const auto file = gameDir / "shared.toml";
    std::ofstream(file) << "server_url = \"http://127.0.0.1:" << port_ << "\"\n"
                        << "speed_board_key = \"" << kSpeedBoard << "\"\n"
                        << "survival_board_key = \"" << kSurvivalBoard << "\"\n"
                        << "interstitial_unit_id = \"house-interstitial-1\"\n"
                        << "rewarded_unit_id = \"house-rewarded-1\"\n";
    return {"--config", file.string(), "--seed", seed};
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<srv::ChildProcess> process_;
  int port_ = 0;
};

// Plays a whole Speed game with `wrong` wrong answers at its end; returns the time scored.
int PlaySpeed(DriverSession& game, int wrong) {
  StartMode(game, "SpeedButton");
  for (int i = 0; i < 20; ++i)
    Answer(game, i < 20 - wrong);
  const int score = game.Ok("state Speed")["Score"];
  game.Ok("tap GameCanvas/EndPanel/Box/MenuButton");
  game.Ok("tick 0.5");
  return score;
}

std::string Row(const json& cell) {
  if (cell["look"] == "loadMore") return "+";
  const std::string medal = cell["rankIcon"];
  return (medal.empty() ? cell["rank"].get<std::string>() : medal) + "|" +
         cell["name"].get<std::string>() + "|" + cell["score"].get<std::string>();
}

// Opens the leaderboard from the menu on `board` and returns the shown rows as
// "rank|name|score" ("+" for the load-more row), then the pinned row of the player.
std::vector<std::string> Board(DriverSession& game, const std::string& board) {
  if (game.Ok("state PanelManager")["selectedPanel"] != "Leaderboard") {
    game.Ok("tap MenuCanvas/Content/BottomBar/LeaderboardButton");
    game.Ok("tick 0.6");
  }
  game.Ok("tap LeaderboardCanvas/Panel/" + board + "BoardButton");
  game.Ok("tick 0.3");
  const std::string rows = std::string("LeaderboardCanvas/Panel/") +
                           (board == "Speed" ? "LevelRankingPanel" : "StreakRankingPanel") +
                           "/Rows/Row";
  std::vector<std::string> shown;
  for (int i = 0;; ++i) {
    const std::string answer = game.Send("get " + rows + std::to_string(i));
    if (answer.rfind("ok ", 0) != 0) break;
    const json row = json::parse(answer.substr(3));
    if (row["active"].get<bool>()) shown.push_back(Row(row["components"]["LeaderboardCell"]));
  }
  shown.push_back(Row(game.Ok("state LeaderboardCell")));  // the pinned row comes first
  return shown;
}

// Names the player through the profile, as a player does (the saved profile re-submits).
void Rename(DriverSession& game, const std::string& name) {
  game.Ok("tap MenuCanvas/Content/PlayerCard");
  game.Ok("tick 0.4");
  game.Ok("tap ProfileCanvas/Layer/Box/NameField");
  for (int i = 0; i < 14; ++i)
    game.Ok("key backspace");
  game.Ok("text " + name);
  game.Ok("tap ProfileCanvas/Layer/Box/SaveButton");
  game.Ok("tick 0.5");
  game.Ok("tap ProfileCanvas/Layer/Box/CloseButton");
  game.Ok("tick 0.5");
}

std::string Name(DriverSession& game) {
  return game.Ok("state DBManager")["userName"];
}

TEST(BoardsAndAdvertsFlow, TwoPlayersSeeEachOtherRankedAndSignOutReuploadsTheReset) {
  TempDir dir;
  SharedServer server(dir.path());
  ASSERT_GT(server.port(), 0);
  DriverSession ann(dir.path() / "ann", server.GameArgs(dir.path() / "ann", "21"));
  ReachGameScene(ann);
  const int annTime = PlaySpeed(ann, 0);
  DriverSession bob(dir.path() / "bob", server.GameArgs(dir.path() / "bob", "22"));
  ReachGameScene(bob);
  const int bobTime = PlaySpeed(bob, 1);  // a 5 s penalty: slower than Ann
  ASSERT_LT(annTime, bobTime);
  Rename(ann, "Ann");
  Rename(bob, "Bob");
  const std::string a = Name(ann), b = Name(bob);
  ASSERT_EQ(a, "Ann");

  const std::vector<std::string> seenByBob = Board(bob, "Speed");
  ASSERT_GE(seenByBob.size(), 3u);
  EXPECT_EQ(seenByBob[0].substr(0, seenByBob[0].find('|')), "MedalFirst");
  EXPECT_NE(seenByBob[0].find("|" + a + "|"), std::string::npos) << seenByBob[0];
  EXPECT_NE(seenByBob[1].find("|" + b + " (YOU)|"), std::string::npos) << seenByBob[1];
  EXPECT_EQ(seenByBob.back().substr(0, seenByBob.back().find('|')), "MedalSecond");  // pinned
  const std::vector<std::string> seenByAnn = Board(ann, "Speed");
  EXPECT_NE(seenByAnn[0].find("|" + a + " (YOU)|"), std::string::npos) << seenByAnn[0];
  EXPECT_NE(seenByAnn[1].find("|" + b + "|"), std::string::npos) << seenByAnn[1];

  // Ann signs out: her entries go and come back with the reset records.
  ann.Ok("call GameManager LogOutUser false");
  ann.Ok("tick 0.5");
  const std::vector<std::string> speedAfter = Board(ann, "Speed");
  EXPECT_NE(speedAfter[0].find("|" + b + "|"), std::string::npos) << speedAfter[0];
  EXPECT_EQ(speedAfter.back(), "N/A|" + a + " (YOU)|Best Time\nN/A");
  ann.Ok("tick 3.2");
  const std::vector<std::string> survivalAfter = Board(ann, "Survival");
  bool annListed = false;
  for (const std::string& row : survivalAfter)
    annListed |= row.find("|" + a + " (YOU)|Best Score \n0") != std::string::npos;
  EXPECT_TRUE(annListed);

  // The server goes away: the boards say so, and the game plays on.
  server.Stop();
  ann.Ok("tick 3.2");
  ann.Ok("tap LeaderboardCanvas/Panel/SpeedBoardButton");
  ann.Ok("tick 0.3");
  const json overlay = ann.Ok("state LeaderboardLoader");
  EXPECT_EQ(overlay["statusText"], "You're Offline.\n Please Reconnect !");
  EXPECT_EQ(overlay["closeButton"], true);
  ann.Ok("tap LeaderboardCanvas/Panel/LoadingPanel/CloseButton");
  ann.Ok("tap LeaderboardCanvas/Panel/BackButton");
  ann.Ok("tick 0.6");
  StartMode(ann, "PracticeButton");
  Answer(ann, true);
  EXPECT_EQ(ann.Ok("state GameplayManager")["gameState"], "GameStart");
  ann.Send("quit");
  EXPECT_EQ(ann.Wait(), 0);
  bob.Send("quit");
  EXPECT_EQ(bob.Wait(), 0);
}

TEST(BoardsAndAdvertsFlow, HouseAdvertsOfTheEmbeddedBackend) {
  TempDir dir;
  DriverSession game(dir.path(), {"--seed", "23"});
  ReachGameScene(game);
  // The fourth game start brings an interstitial; the game waits behind it.
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(game.Ok("count HouseAdView"), 0) << i;
    StartMode(game, "PracticeButton");
    if (i < 3) {
      game.Ok("call GameplayManager ShowSurvivalEndResult");
      game.Ok("tap GameCanvas/EndPanel/Box/MenuButton");
    }
  }
  const json interstitial = game.Ok("state HouseAdView");
  EXPECT_EQ(interstitial["rewarded"], false);
  EXPECT_EQ(game.Ok("state GameManager")["currentAdInterval"], 4);
  const double timer = game.Ok("state Practice")["timeSinceLastCall"];
  game.Ok("tick 2.1");
  EXPECT_EQ(game.Ok("state Practice")["timeSinceLastCall"], timer);
  game.Ok("tap InterstitialAd/CloseButton");
  game.Ok("tick 0.3");
  EXPECT_EQ(game.Ok("count HouseAdView"), 0);
  game.Ok("call GameplayManager ShowSurvivalEndResult");
  game.Ok("tap GameCanvas/EndPanel/Box/MenuButton");
  game.Ok("tick 0.5");

  // Survival to its last life; the rewarded advert watched to its end gives one back.
  StartMode(game, "SurvivalButton");
  for (int i = 0; i < 3 && !game.Ok("state WatchAd")["startTimer"].get<bool>(); ++i) {
    Answer(game, false);
    game.Ok("tick 0.4");
  }
  ASSERT_EQ(game.Ok("state WatchAd")["startTimer"], true);
  game.Ok("tap GameCanvas/WatchAdPanel/Box/WatchButton");
  game.Ok("tick 5.2");
  EXPECT_EQ(game.Ok("state HouseAdView")["rewardEarned"], true);
  game.Ok("tap RewardedAd/CloseButton");
  game.Ok("tick 1");
  EXPECT_EQ(game.Ok("state Survival")["lives"], 1);
  EXPECT_EQ(game.Ok("state GameplayManager")["gameState"], "GameStart");
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace e2e
