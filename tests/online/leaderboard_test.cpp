/*
 * Drives the leaderboard screen of a running game scene against a real backend and checks what its
 * rows, pinned player row and loading overlay show. A typical test seeds entries over HTTP with
 * Upload, asks LeaderboardManager for a board, steps enough frames for the answers to arrive, then
 * reads the cells back through Rows and Shown. The fixture's engine, server and db_ record are
 * rebuilt for each test, and the hub submits the player's own entry at scene start, so expected
 * rows and counts have to allow for it. A last group turns off synchronous networking and polls
 * frame by frame, to place an answer after the overlay's timeout.
 */
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "accounts/user_profile.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "held_answer_server.h"
#include "leaderboards/button_status.h"
#include "leaderboards/leaderboard_cell.h"
#include "leaderboards/leaderboard_loader.h"
#include "leaderboards/leaderboard_manager.h"
#include "online_fixture.h"
#include "services/leaderboard_client.h"
#include "shell/panel_manager.h"

namespace tintrix::testing {
namespace {

TEST(RankTextTest, EnglishOrdinalSuffixes) {
  // The last two digits decide before the last one does: 11, 12, 13 and 111 take "th" although
  // they end in 1, 2 or 3, while 21 and 22 go back to "st" and "nd".
  for (auto [rank, text] : std::vector<std::pair<int, const char*>>{{1, "1st"},
                                                                    {2, "2nd"},
                                                                    {3, "3rd"},
                                                                    {4, "4th"},
                                                                    {11, "11th"},
                                                                    {12, "12th"},
                                                                    {13, "13th"},
                                                                    {21, "21st"},
                                                                    {22, "22nd"},
                                                                    {111, "111th"}}) {
    EXPECT_EQ(services::OrdinalRank(rank), text) << rank;
  }
}

class BoardsTest : public OnlineGameTest {
 protected:
  // The base class loads the scene, so it has to run before the canvas is switched; the two frames
  // let the switch take effect before a test asks for a board.
  void SetUp() override {
    OnlineGameTest::SetUp();
    PanelManager::Instance->SetCanvasState("Leaderboard");
    Frames(2);
  }
  LeaderboardManager& boards() { return *hub().leaderboardManager; }
  LeaderboardLoader& overlay() { return *boards().LoadingPanel; }
  // Returns the cells in child order, which is the order on screen, and includes the inactive
  // ones. Shown dereferences each pointer unchecked, so every child of a board's parent must carry
  // a LeaderboardCell.
  std::vector<LeaderboardCell*> Rows(engine::GameObject* parent) {
    std::vector<LeaderboardCell*> rows;
    for (int i = 0; i < parent->childCount(); ++i)
      rows.push_back(parent->GetChild(i)->GetComponent<LeaderboardCell>());
    return rows;
  }
  // The shown rows of a board: entry names, and "+" for the load-more row.
  std::vector<std::string> Shown(engine::GameObject* parent) {
    std::vector<std::string> out;
    for (LeaderboardCell* row : Rows(parent)) {
      // Rows can stay in the parent while switched off, so childCount() may be larger than the
      // number of rows returned here.
      if (!row->gameObject().activeSelf()) continue;
      out.push_back(row->showsLoadMore() ? "+" : row->Name->text());
    }
    return out;
  }
  // Shows the speed board. With synchronous networking the answers are awaited before each frame,
  // so five frames cover the network check and the requests that follow it.
  void Open() {
    boards().OnLevelRankingLoad();
    Frames(5);
  }
  // These are the same default keys that GameBackendConfig gives the server, so an upload made
  // with them lands on the board the game reads.
  const std::string& speedKey() { return settings_.speedBoardKey; }
  const std::string& survivalKey() { return settings_.survivalBoardKey; }
};

TEST_F(BoardsTest, PagesGrowByFiveFromTheTop) {
  // Scores run from 11 to 22 and the speed board ranks the lowest first, so P1 leads and P12 comes
  // last.
  for (int i = 1; i <= 12; ++i)
    Upload(speedKey(), "P" + std::to_string(i), 10 + i);
  Open();
  EXPECT_EQ(Shown(boards().LevelRankingParent),
            (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5", "+"}));
  // The counter holds the size of the next request, not of the one just shown: it starts at 5, and
  // a filled list moves it on to 10, then 15, then 20.
  EXPECT_EQ(boards().speedEntries, 10);
  EXPECT_FALSE(overlay().gameObject().activeSelf());
  // The load-more row is the last child, and calling its cell's method stands in for a tap on it.
  Rows(boards().LevelRankingParent).back()->LoadNewEntries();
  Frames(5);
  EXPECT_EQ(Shown(boards().LevelRankingParent).size(), 11u);  // ten entries and load-more
  EXPECT_EQ(boards().speedEntries, 15);
  // Load asks for the next page directly, without going through the row, and gives the same
  // growth.
  boards().Load();
  Frames(5);
  // Twelve rows shown; the count also holds the player's hidden 99999, so load-more stays.
  std::vector<std::string> shown = Shown(boards().LevelRankingParent);
  ASSERT_EQ(shown.size(), 13u);
  EXPECT_EQ(shown[11], "P12");
  EXPECT_EQ(shown[12], "+");
  EXPECT_EQ(boards().speedEntries, 20);
}

TEST_F(BoardsTest, ThreeEntriesGetALoadMoreRowOnlyOnce) {
  for (auto [name, score] : {std::pair{"A", 40}, {"B", 30}, {"C", 20}})
    Upload(survivalKey(), name, score);
  // Keeps the local record at 0, below the three uploaded scores; this board ranks the highest
  // score first, so the player comes last.
  db_->SurvivalScore = 0;
  boards().OnStreakRankingLoad();
  Frames(5);
  // The hub's submit put the player on the board with 0: four entries, then load-more.
  EXPECT_EQ(Shown(boards().StreakRankingParent),
            (std::vector<std::string>{"A", "B", "C", "Me (YOU)", "+"}));
  // The second request asks for ten entries while the board holds four, so load-more has nothing
  // left to offer and disappears.
  Rows(boards().StreakRankingParent).back()->LoadNewEntries();
  Frames(5);
  EXPECT_EQ(Shown(boards().StreakRankingParent),
            (std::vector<std::string>{"A", "B", "C", "Me (YOU)"}));
  // Four entries are shown but five children remain: the load-more row is switched off, not
  // removed.
  EXPECT_EQ(boards().StreakRankingParent->childCount(), 5);
  EXPECT_EQ(boards().survivalEntries, 15);
}

TEST_F(BoardsTest, SpeedBoardShowsOnlyTimesWithinADay) {
  // The values sit on both sides of each bound: 45 and 86399 are shown, while -3, 0, 86400 (a full
  // day in seconds) and 99999 are left out. The player's own 99999 is left out by the same rule.
  for (auto [name, score] : {std::pair{"zero", 0},
                             {"fast", 45},
                             {"slow", 86399},
                             {"day", 86400},
                             {"none", 99999},
                             {"minus", -3}})
    Upload(speedKey(), name, score);
  Open();
  EXPECT_EQ(Shown(boards().LevelRankingParent), (std::vector<std::string>{"fast", "slow", "+"}));
}

TEST_F(BoardsTest, RowsShowMedalsRankTextAvatarAndTwoLineScores) {
  // Scores fall from 99 to 96, so S1 to S4 take ranks 1 to 4, and the avatar number equals the
  // rank. The fourth row is therefore the first without a medal and should show 96 and picture 4.
  for (int i = 1; i <= 4; ++i)
    Upload(survivalKey(), "S" + std::to_string(i), 100 - i, i);
  Upload(speedKey(), "T", 65, 2);
  boards().OnStreakRankingLoad();
  Frames(5);
  std::vector<LeaderboardCell*> rows = Rows(boards().StreakRankingParent);
  // A medal replaces the rank text, so just one of the two objects is active; the icons are
  // indexed from 0, which puts rank 1 at index 0.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(rows[i]->RankIcon->gameObject().activeSelf()) << i;
    EXPECT_FALSE(rows[i]->Rank->gameObject().activeSelf()) << i;
    EXPECT_EQ(rows[i]->RankIcon->sprite, hub().RankIcons[i]) << i;
  }
  EXPECT_FALSE(rows[3]->RankIcon->gameObject().activeSelf());
  EXPECT_EQ(rows[3]->Rank->text(), "4th");
  EXPECT_EQ(rows[3]->Score->text(), "Best Score \n96");
  EXPECT_EQ(rows[3]->ProfilePic->texture, hub().userProfile->profilePics[4]);
  boards().OnLevelRankingLoad();
  Frames(5);
  // 65 seconds is split into 1 minute and 5 seconds. Nobody else has a valid time, so this entry
  // is the first row.
  EXPECT_EQ(Rows(boards().LevelRankingParent)[0]->Score->text(), "Best Time\n1m : 5s");
}

TEST_F(BoardsTest, ThePlayersRowIsPinnedAndMarked) {
  // No speed time: the row comes from the local record.
  Open();
  // PlayerInfo sits outside the list's rows and is refilled in place, so this reference stays
  // usable through the second load below.
  LeaderboardCell& mine = *boards().PlayerInfo;
  EXPECT_EQ(mine.Rank->text(), "N/A");
  EXPECT_EQ(mine.Name->text(), "Me (YOU)");
  // The local speed record is 99999, which stands for having no time and is shown as N/A.
  EXPECT_EQ(mine.Score->text(), "Best Time\nN/A");
  EXPECT_EQ(mine.ProfilePic->texture, hub().userProfile->profilePics[4]);
  // With a time the service's entry shows, ranked among the others.
  Upload(speedKey(), "Quick", 20);
  // Changing the record through the profile also uploads it; the three frames let that upload
  // finish before the board is read again.
  hub().userProfile->UpdateUserStats(30, UserStatsKey::SpeedScore);
  Frames(3);
  boards().OnLevelRankingLoad();
  Frames(5);
  // Quick has 20 and the player 30, which gives rank 2. The text is still filled in although the
  // medal hides it.
  EXPECT_EQ(mine.Rank->text(), "2nd");  // a medal shows instead
  EXPECT_TRUE(mine.RankIcon->gameObject().activeSelf());
  EXPECT_EQ(mine.Score->text(), "Best Time\n30s");
  EXPECT_EQ(Shown(boards().LevelRankingParent),
            (std::vector<std::string>{"Quick", "Me (YOU)", "+"}));
}

TEST_F(BoardsTest, LongNamesNeverSpillOutOfTheirRow) {
  // Sixty wide letters cannot fit the row. The score of 5 beats the player's 0, so the long name
  // is row 0 and the player is row 1.
  Upload(survivalKey(), std::string(60, 'W'), 5);
  boards().OnStreakRankingLoad();
  Frames(5);
  EXPECT_EQ(Rows(boards().StreakRankingParent)[1]->Name->text(), "Me (YOU)");
  engine::Text& name = *Rows(boards().StreakRankingParent)[0]->Name;
  // Compares the laid-out width with the width of the text's own rectangle, so the check holds for
  // whatever font and size the cell uses.
  EXPECT_LE(name.preferredSize().x, name.transform().rect().w);
  EXPECT_NE(name.text().find("\u2026"), std::string::npos);
  // Cut names keep the player's mark whole.
  db_->userName = std::string(40, 'M');
  // Fills the pinned row from the local record, without a request, so the name just set is used at
  // once.
  boards().PlayerInfo->LoadMineDefaultEntry(0);
  Frames(2);
  const std::string mine = boards().PlayerInfo->Name->text();
  // The mark with its leading space is six characters long, so the cut has to fall in the name
  // before it.
  EXPECT_EQ(mine.substr(mine.size() - 6), " (YOU)");
}

TEST_F(BoardsTest, BoardSwitchesFollowTheChosenBoard) {
  std::vector<ButtonStatus*> switches;
  for (const char* name : {"SpeedBoardButton", "SurvivalBoardButton"})
    switches.push_back(engine_->world().FindAllByName(name).at(0)->GetComponent<ButtonStatus>());
  // Survival goes first and speed second, so each board is chosen while the other one is showing
  // and both switches have to change colour.
  for (auto [choose, speedLit] : {std::pair{&LeaderboardManager::OnStreakRankingLoad, false},
                                  {&LeaderboardManager::OnLevelRankingLoad, true}}) {
    (boards().*choose)();
    Frames(3);
    for (ButtonStatus* s : switches) {
      // Index 0 is the speed board's switch; the other must show the opposite state.
      const bool lit = s->ButtonIndex == 0 ? speedLit : !speedLit;
      EXPECT_EQ(s->gameObject().GetComponent<engine::Image>()->color,
                lit ? s->ButtonEnableColor : s->ButtonDisabledColor);
    }
    EXPECT_EQ(boards().LevelRankingPanel->activeSelf(), speedLit);
  }
}

TEST_F(BoardsTest, ScrollLoadsAtTheEndMovingBackOnceTheCoolDownIsOver) {
  for (int i = 1; i <= 12; ++i)
    Upload(speedKey(), "P" + std::to_string(i), 10 + i);
  Open();
  boards().Load();
  Frames(5);
  // Two fills have happened, so the next request would be for 15. The scroll checks below watch
  // this number, since it moves just when a load succeeds.
  ASSERT_EQ(boards().speedEntries, 15);
  engine::ScrollRect& view = *boards().LevelRankingScrollRect;
  // A drag of the finger downwards moves the list back: a negative velocity.
  auto dragDown = [&](float fromPosition) {
    // Position 0 is the end of the list and 1 the top, so 0.8 is near the top.
    view.SetVerticalNormalizedPosition(fromPosition);
    const engine::Vec2 at =
        engine_->screen().CanvasRectToScreen(view.gameObject().transform().worldRect()).Center();
    using T = engine::InputEvent::Type;
    engine_->input().Push(engine::InputEvent::Pointer(T::PointerDown, at));
    // One frame runs after each move, so the view sees three separate steps of 12 pixels and works
    // out a velocity; pushing them all in one frame would give it a single jump.
    for (int step = 1; step <= 3; ++step) {
      engine_->input().Push(
          engine::InputEvent::Pointer(T::PointerMove, at + engine::Vec2{0, 12.0f * step}));
      Frames(1);
    }
    // Releases at the last move's position, 36 pixels from the start, so letting go adds no
    // movement of its own.
    engine_->input().Push(engine::InputEvent::Pointer(T::PointerUp, at + engine::Vec2{0, 36}));
    Frames(5);
  };
  dragDown(0);  // still cooling down after the last fill
  EXPECT_EQ(boards().speedEntries, 15);
  // Just over three seconds of game time is enough for the cool-down to end, so the next drag can
  // fail to load for one reason only: its position.
  Seconds(3.1);
  dragDown(0.8f);  // far from the end
  EXPECT_EQ(boards().speedEntries, 15);
  dragDown(0);
  // Loads start until one has passed its network check, so a drag may ask for more than one.
  EXPECT_GE(boards().speedEntries, 20);
  EXPECT_TRUE(boards().isLoading);
}

TEST_F(BoardsTest, OfflineShowsTheOfflineTextAndChangesNothing) {
  services::BackendSession::Get().SetOffline();
  Open();
  EXPECT_TRUE(overlay().gameObject().activeSelf());
  EXPECT_EQ(overlay().statusText->text(), "You're Offline.\n Please Reconnect !");
  EXPECT_TRUE(overlay().closeButton->activeSelf());
  // The counter stays at its starting value, so the first load after reconnecting still asks for
  // five entries.
  EXPECT_EQ(boards().speedEntries, 5);
  EXPECT_FALSE(boards().isLoading);
}

TEST_F(BoardsTest, AStoppedServerShowsTheOfflineText) {
  // Stop leaves the server object in place for TearDown. The session still counts as online here,
  // so the failure shows up in the connection itself.
  server_->Stop();
  Open();
  EXPECT_EQ(overlay().statusText->text(), "You're Offline.\n Please Reconnect !");
  EXPECT_EQ(boards().speedEntries, 5);
}

TEST_F(BoardsTest, AnErrorAnswerShowsTheErrorText) {
  // The server answers this request, so the overlay has to tell a refused request from a lost
  // connection and show a different text; the error code goes to the log.
  boards().speedBoardKey = std::string(64, 'f');  // no such board
  Open();
  EXPECT_EQ(overlay().statusText->text(), "Something went wrong!\nPlease try again later.");
  EXPECT_TRUE(overlay().closeButton->activeSelf());
  EXPECT_TRUE(engine_->log().Contains("BOARD_NOT_FOUND"));
}

TEST_F(BoardsTest, SubmitUploadsTheChosenBoardsWithTheRecordsAtThatTime) {
  ASSERT_EQ(MyEntry(survivalKey())["entry"]["score"], 0);  // the hub's submit at start
  ASSERT_EQ(MyEntry(speedKey())["entry"]["score"], 99999);
  db_->SurvivalScore = 17;
  db_->SpeedScore = 44;
  // The first flag selects the speed board and the second the survival board. Survival keeps 0
  // below although its record is already 17, because it was not chosen.
  boards().Submit(true, false);
  Frames(3);
  EXPECT_EQ(MyEntry(speedKey())["entry"]["score"], 44);
  // The avatar number travels as text in the extra field.
  EXPECT_EQ(MyEntry(speedKey())["entry"]["extra"], "4");
  EXPECT_EQ(MyEntry(survivalKey())["entry"]["score"], 0);
  boards().Submit(false, true);
  Frames(3);
  EXPECT_EQ(MyEntry(survivalKey())["entry"]["score"], 17);
}

TEST_F(BoardsTest, ResetDeletesBothEntriesAndUploadsTheResetRecords) {
  // Gives the player a survival score of 50 and a speed time of 40, both better than the start
  // values, so that a plain upload of the reset record could not replace them.
  db_->UpdatePlayerData("Id_1", 4, "Me", 50, 3, 40);
  boards().Submit(true, true);
  Frames(3);
  ASSERT_EQ(MyEntry(speedKey())["entry"]["score"], 40);
  hub().LogOutUser(false);
  Frames(6);
  // The best-kept rule would keep 40 and 50; the delete first leaves the reset values.
  EXPECT_EQ(MyEntry(speedKey())["entry"]["score"], 99999);
  EXPECT_EQ(MyEntry(survivalKey())["entry"]["score"], 0);
}

TEST_F(BoardsTest, DeleteEntryAloneRemovesAndReuploads) {
  // ResetPlayer only deletes, so both entries are gone afterwards; DeleteEntry below also uploads
  // the current records again.
  boards().ResetPlayer();
  Frames(3);
  EXPECT_EQ(MyStatus(speedKey()), 404);
  EXPECT_EQ(MyStatus(survivalKey()), 404);
  boards().DeleteEntry();
  // Needs more frames than the plain delete above, as the upload follows the delete.
  Frames(6);
  EXPECT_EQ(MyStatus(speedKey()), 200);
  EXPECT_EQ(MyStatus(survivalKey()), 200);
}

TEST_F(BoardsTest, OverlayTimesOutAfterTenSecondsOfFrames) {
  LeaderboardLoader& loader = overlay();
  loader.StartLoading("first");
  // If this call restarted the watch, the text would change and the timeout would come later than
  // the checks below expect.
  loader.StartLoading("second");  // already watching: ignored
  EXPECT_EQ(loader.statusText->text(), "first");
  // Game time, counted in frames: 990 steps stay just under the limit, and 20 more bring it to
  // 10.1 seconds.
  Seconds(9.9);
  EXPECT_TRUE(loader.isFetching());
  EXPECT_FALSE(loader.closeButton->activeSelf());
  Seconds(0.2);
  EXPECT_EQ(loader.statusText->text(), "Something went wrong!\nPlease try again.");
  EXPECT_TRUE(loader.closeButton->activeSelf());
  // A later answer still fills the list and hides the overlay.
  Open();
  EXPECT_FALSE(loader.gameObject().activeSelf());
}

// Frames go on while the list's answer is held by a stand-in backend.
class LateAnswerTest : public BoardsTest {
 protected:
  // SetUp copies this flag into the engine's options, so it has to be cleared in the constructor;
  // a change made later would have no effect.
  LateAnswerTest() { synchronousNetwork_ = false; }
  // Runs frames (real time passing too) until `done` holds or ten seconds have passed.
  template <class Fn>
  bool FramesUntil(Fn done) {
    // 5000 rounds of 2 ms make the ten seconds of real time. Each round also advances game time by
    // 0.01 s, so the game's timers run faster than the clock while this waits.
    for (int i = 0; i < 5000 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Frames(1);
    }
    return done();
  }
};

TEST_F(LateAnswerTest, AnAnswerAfterTheTimeoutStillFillsTheListAndHidesTheOverlay) {
  // The start's uploads have to finish first, or they could run into the change of backend address
  // below.
  ASSERT_TRUE(FramesUntil([&] { return engine_->http().inFlight() == 0; }));  // the start's uploads
  HeldAnswerServer held(R"([{"rank":1,"name":"Late","score":42,"extra":"1","mine":false}])");
  services::BackendSession::Get().SetOnline("http://127.0.0.1:" + std::to_string(held.port()));
  boards().OnLevelRankingLoad();
  ASSERT_TRUE(FramesUntil([&] { return boards().isLoading; }));  // the network check passed
  // Steps past the overlay's limit without sleeping, while the answer is still held.
  Seconds(10.1);
  EXPECT_EQ(overlay().statusText->text(), "Something went wrong!\nPlease try again.");
  EXPECT_TRUE(overlay().closeButton->activeSelf());
  held.Release();
  ASSERT_TRUE(FramesUntil([&] { return !overlay().gameObject().activeSelf(); }));
  EXPECT_EQ(Shown(boards().LevelRankingParent)[0], "Late");
}

TEST_F(BoardsTest, HidingTheOverlayStopsItsTimeout) {
  LeaderboardLoader& loader = overlay();
  loader.StartLoading("watching");
  Seconds(5);
  // Hiding has to cancel the watch, and showing the panel again must not start a new one. In total
  // 11 seconds pass, so an uncancelled watch would have replaced the text and shown the close
  // button.
  loader.UpdateLoadingPanel(false);
  loader.UpdateLoadingPanel(true);
  Seconds(6);
  EXPECT_FALSE(loader.isFetching());
  EXPECT_EQ(loader.statusText->text(), "watching");
  EXPECT_FALSE(loader.closeButton->activeSelf());
}

}  // namespace
}  // namespace tintrix::testing
