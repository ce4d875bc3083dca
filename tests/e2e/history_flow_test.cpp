// The player's history in the real binary: kept across relaunches and kills, never corrupted.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "play_helpers.h"

namespace e2e {
namespace {

using testsupport::TempDir;

// Plays a Practice game of `answers` answers and ends it; returns the recorder's last game.
json PlayAndFinish(DriverSession& game, int answers) {
  // Needs the menu on screen, so BackToMenu has to come between two games of one session. Every
  // third answer, starting with the first, is wrong: 4 answers go wrong, right, right, wrong.
  StartMode(game, "PracticeButton");
  for (int i = 0; i < answers; ++i)
    Answer(game, i % 3 != 0);
  // Ends the game early, whatever number of questions is left, and the short tick lets the game
  // run on before the recorder is read.
  game.Ok("call GameplayManager ShowSurvivalEndResult");
  game.Ok("tick 0.1");
  return game.Ok("state TrialRecorder")["lastGame"];
}

void BackToMenu(DriverSession& game) {
  game.Ok("tap GameCanvas/EndPanel/Box/MenuButton");
  game.Ok("tick 0.5");
}

// What a look into the history file finds. The integrity text stays empty and the counts stay 0 if
// the file cannot be opened.
struct FileCheck {
  std::string integrity;
  int games = 0;
  int trials = 0;
};

FileCheck Inspect(const std::filesystem::path& file) {
  FileCheck c;
  sqlite3* db = nullptr;
  // Opened read-only, so the check cannot create a missing file or alter what the game left
  // behind.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return c;
  // Returns the first column of the first row as text, or an empty string if the query fails or
  // has no row. The text is copied before the statement is finalised, because SQLite frees its
  // buffer then.
  auto one = [db](const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return out;
  };
  c.integrity = one("PRAGMA integrity_check");
  // An empty answer makes std::stoi throw, so a missing table fails the test instead of counting
  // as 0.
  c.games = std::stoi(one("SELECT COUNT(*) FROM games"));
  c.trials = std::stoi(one("SELECT COUNT(*) FROM trials"));
  sqlite3_close(db);
  return c;
}

TEST(HistoryFlow, GamesSurviveARelaunchAndAKillInTheMiddleOfTheNextGame) {
  TempDir dir;
  {
    DriverSession game(dir.path(), OfflineArgs(dir.path()));
    ReachGameScene(game);
    const json first = PlayAndFinish(game, 4);
    EXPECT_EQ(first["questions"], 4);
    EXPECT_EQ(game.Ok("state PlayerHistory")["storedGames"], 1);
    BackToMenu(game);
    // A proper exit, in contrast to the kill that ends the second session.
    game.Send("quit");
    EXPECT_EQ(game.Wait(), 0);
  }
  {
    DriverSession game(dir.path(), OfflineArgs(dir.path()));
    ReachGameScene(game);
    EXPECT_EQ(game.Ok("state PlayerHistory")["storedGames"], 1);
    PlayAndFinish(game, 3);
    EXPECT_EQ(game.Ok("state PlayerHistory")["storedGames"], 2);
    BackToMenu(game);
    StartMode(game, "SpeedButton");
    Answer(game, true);
    Answer(game, false);
    game.Kill();  // mid-game: this game is lost, the two before it are not
  }
  // Read before the game is started again, so the result shows the state right after the kill and
  // not what a new start might have repaired.
  const FileCheck after = Inspect(dir.path() / "history.db");
  EXPECT_EQ(after.integrity, "ok");
  EXPECT_EQ(after.games, 2);
  // The finished games had 4 and 3 answers. The two answers given before the kill would make 9, so
  // 7 shows that no part of the unfinished game was stored.
  EXPECT_EQ(after.trials, 7);
  DriverSession game(dir.path(), OfflineArgs(dir.path()));
  ReachGameScene(game);
  EXPECT_EQ(game.Ok("state PlayerHistory")["storedGames"], 2);
  PlayAndFinish(game, 2);
  EXPECT_EQ(game.Ok("state PlayerHistory")["storedGames"], 3);
}

TEST(HistoryFlow, ADamagedFileIsSetAsideAndANewHistoryBegins) {
  TempDir dir;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the game opens the file.
  std::ofstream(dir.path() / "history.db") << "not a database, just the bytes a bad disk left";
  DriverSession game(dir.path(), OfflineArgs(dir.path()));
  ReachGameScene(game);
  EXPECT_EQ(game.Ok("state PlayerHistory")["storedGames"], 0);
  PlayAndFinish(game, 2);
  // Storing a game shows that the new history can be written to, not just that it starts empty.
  EXPECT_EQ(game.Ok("state PlayerHistory")["storedGames"], 1);
  int setAside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    // Only the start of the name is compared, as the rest is not fixed. Exactly one such file is
    // expected, so the damaged data is kept and not copied twice.
    if (entry.path().filename().string().rfind("history.db.corrupt-", 0) == 0) ++setAside;
  }
  EXPECT_EQ(setAside, 1);
  bool logged = false;
  for (const json& line : game.Ok("log 200")) {
    logged =
        logged || line["text"].get<std::string>().find("history.db.corrupt-") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

TEST(HistoryFlow, ExportWritesBothFilesShowsWhereAndSignOutKeepsWhatDeletionRemoves) {
  TempDir dir;
  DriverSession game(dir.path(), OfflineArgs(dir.path()));
  ReachGameScene(game);
  PlayAndFinish(game, 3);
  BackToMenu(game);
  game.Ok("tap MenuCanvas/Content/BottomBar/SettingsButton");
  game.Ok("tick 0.5");
  game.Ok("tap SettingsCanvas/Layer/Box/ExportButton");
  game.Ok("tick 0.1");
  const std::string games = (dir.path() / "tintrix-games.csv").string();
  const std::string trials = (dir.path() / "tintrix-trials.csv").string();
  // The clipboard holds both full paths, games first, one to a line.
  EXPECT_EQ(game.Ok("clipboard"), games + "\n" + trials);
  const std::string notice = game.Ok("state NoticePanel")["text"];
  EXPECT_NE(notice.find(games), std::string::npos) << notice;
  EXPECT_NE(notice.find(trials), std::string::npos) << notice;
  std::ifstream in(trials);
  std::string header;
  std::getline(in, header);
  // Pins the leading columns only, leaving room for others after them.
  EXPECT_EQ(header.rfind("game_id,trial,mode,", 0), 0u);

  // Asking to sign out only opens the warning; nothing happens until ClickedYes. The same holds
  // for deletion below, and the notice tells the player which of the two keeps the history.
  game.Ok("call Settings SignOutUser");
  EXPECT_EQ(game.Ok("state Warning")["notice"], "Your game history stays on this device.");
  game.Ok("call Warning ClickedYes");
  game.Ok("tick 0.5");
  // The one game played above is still stored after signing out, which also gives the deletion
  // something to remove.
  EXPECT_EQ(game.Ok("state PlayerHistory")["storedGames"], 1);
  game.Ok("call Settings DeleteUserAcount");
  EXPECT_EQ(game.Ok("state Warning")["notice"], "Your game history is deleted too.");
  game.Ok("call Warning ClickedYes");
  game.Ok("tick 0.5");
  EXPECT_EQ(game.Ok("state PlayerHistory")["storedGames"], 0);
  // Looks into the file itself while the game is still running, so the rows must be gone from the
  // database and not just from the count the game reports.
  EXPECT_EQ(Inspect(dir.path() / "history.db").trials, 0);
}

}  // namespace
}  // namespace e2e
