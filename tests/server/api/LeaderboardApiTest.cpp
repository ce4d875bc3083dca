/*
 * Tests leaderboards through the API: uploads, ranking, paging, deletion and refusal, on boards
 * with opposite sort orders and a third that keeps the latest score. Small helpers turn answers
 * into comparable rows, and one test compares the served ranks with a plain sort kept in the test
 * itself. The last part runs two servers on one database and writes through both. There, a server
 * must show its own writes at once, while changes made through the other are awaited by polling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

using Json = nlohmann::ordered_json;

// Keys of two boards that the test configuration brings along. This one ranks the lowest score
// first, the next one the highest.
const std::string kSpeed = "1c0adeccbc22beaedbbfb1bc38352d3a93a2ec5e71b44b5a7918d33617a4a77f";
const std::string kSurvival = "5aaeb89f0ba2344f178d0a36a52c705cf6913df5f71a8f90ed6a577a6b03a902";
// Any key that differs from the other two would do; Configure registers the board under it.
const std::string kLatest = std::string(64, 'e');

// One line of a ranking as the API serves it, without the extra text. The defaulted comparison
// lets tests compare whole pages at once.
struct Row {
  std::int64_t rank;
  std::string name;
  std::int64_t score;
  bool mine;
  bool operator==(const Row&) const = default;
};

// Used by the test framework when a comparison fails, giving for example "#2 A 45 (mine)".
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "#" << row.rank << " " << row.name << " " << row.score
             << (row.mine ? " (mine)" : "");
}

class LeaderboardApi : public ApiTest {
 protected:
  // Added to the boards already configured, not in place of them. Descending order together with
  // the latest rule lets a test tell "newest" from "best".
  void Configure(Config& config) override {
    LeaderboardConfig latest;
    latest.name = "Latest";
    latest.key = kLatest;
    latest.order = SortOrder::Descending;
    latest.update = UpdateRule::Latest;
    config.leaderboards.push_back(latest);
  }

  // The body names no player: "me" in the path is resolved from the token. The whole answer is
  // returned so that callers can check refusals too.
  HttpResult Upload(const Player& player, const std::string& board, const std::string& name,
                    std::int64_t score, const std::string& extra = "0") {
    return Http().Put("/v1/leaderboards/" + board + "/entries/me",
                      Json{{"name", name}, {"score", score}, {"extra", extra}}.dump(),
                      player.token);
  }

  // Without a token the board is read anonymously, and then no row is marked as the reader's own.
  std::vector<Row> Top(const std::string& board, int skip, int take,
                       const std::string& token = "") {
    const HttpResult result =
        Http().Get("/v1/leaderboards/" + board + "/entries?skip=" + std::to_string(skip) +
                       "&take=" + std::to_string(take),
                   token);
    EXPECT_EQ(result.status, 200) << result.body;
    std::vector<Row> rows;
    // Kept in a variable because the loop below refers to a member of it; a temporary would be
    // gone before the first pass.
    const Json body = result.Json();
    for (const auto& entry : body["entries"]) {
      // The JSON values convert to the field types here, and a text where a number belongs throws.
      rows.push_back({entry["rank"], entry["name"], entry["score"], entry["mine"]});
    }
    return rows;
  }

  Json Mine(const Player& player, const std::string& board) {
    return Http().Get("/v1/leaderboards/" + board + "/entries/me", player.token).Json()["entry"];
  }

  std::int64_t Count(const std::string& board) {
    return Http().Get("/v1/leaderboards/" + board + "/count").Json()["count"];
  }
};

TEST_P(LeaderboardApi, TheSpeedBoardRanksLowestFirstAndSurvivalHighestFirst) {
  const Player a = SignInAnonymously(), b = SignInAnonymously(), c = SignInAnonymously();
  // The upload order A, B, C matches neither ranking, so a board that merely kept arrival order
  // would fail.
  for (const auto& [player, name, score] :
       {std::tuple{a, "A", 45}, std::tuple{b, "B", 30}, std::tuple{c, "C", 60}}) {
    ASSERT_EQ(Upload(player, kSpeed, name, score).status, 200);
    ASSERT_EQ(Upload(player, kSurvival, name, score).status, 200);
  }
  // Read with A's token, so that row alone is marked; the anonymous read below marks none.
  EXPECT_EQ(Top(kSpeed, 0, 10, a.token),
            (std::vector<Row>{{1, "B", 30, false}, {2, "A", 45, true}, {3, "C", 60, false}}));
  EXPECT_EQ(Top(kSurvival, 0, 10),
            (std::vector<Row>{{1, "C", 60, false}, {2, "A", 45, false}, {3, "B", 30, false}}));
}

TEST_P(LeaderboardApi, UploadsKeepTheBetterScoreButAlwaysTakeNameAndExtra) {
  const Player player = SignInAnonymously();
  ASSERT_EQ(Upload(player, kSpeed, "Player_1", 30, "2").status, 200);
  // On this board 40 is worse than 30, so the score stays at 30 while the name and extra text are
  // replaced.
  const HttpResult worse = Upload(player, kSpeed, "Renamed", 40, "5");
  ASSERT_EQ(worse.status, 200) << worse.body;
  EXPECT_EQ(worse.Json()["entry"],
            Json::parse(R"({"rank":1,"name":"Renamed","score":30,"extra":"5","mine":true})"));
  ASSERT_EQ(Upload(player, kSpeed, "Renamed", 20, "5").status, 200);
  EXPECT_EQ(Mine(player, kSpeed)["score"], 20);
  // On the survival board higher is better.
  ASSERT_EQ(Upload(player, kSurvival, "Renamed", 12).status, 200);
  ASSERT_EQ(Upload(player, kSurvival, "Renamed", 3).status, 200);
  EXPECT_EQ(Mine(player, kSurvival)["score"], 12);
}

// Uploads that meet in one batch fold together as if applied in turn.
TEST_P(LeaderboardApi, ConcurrentUploadsOfOnePlayerKeepTheBestScore) {
  const Player player = SignInAnonymously();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // Each thread has its own client, so the uploads really overlap instead of queueing on one
      // connection.
      HttpClient client(ServerUnderTest().Port());
      for (int i = 0; i < 25; ++i) {
        // Eight threads of 25 uploads cover the scores 0 to 199 once each; the highest is 7 * 25 +
        // 24 = 199.
        const int score = t * 25 + i;
        const HttpResult result = client.Put(
            "/v1/leaderboards/" + kSurvival + "/entries/me",
            Json{{"name", "P" + std::to_string(score)}, {"score", score}}.dump(), player.token);
        EXPECT_EQ(result.status, 200) << result.body;
        // The answer shows a state at least as good as this upload.
        EXPECT_GE(result.Json()["entry"]["score"].get<int>(), score);
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(Mine(player, kSurvival)["score"], 199);
  EXPECT_EQ(Count(kSurvival), 1);
}

TEST_P(LeaderboardApi, NamesAndExtrasTravelUnchanged) {
  const Player player = SignInAnonymously();
  // Collects characters that have a meaning in JSON, in SQL text or in PostgreSQL's array
  // notation, including the bare word NULL, plus a two-byte UTF-8 letter. One missed escape on the
  // way to the store or back would change the name.
  const std::string name = "a\"b\\c'd{e},f \xc3\xb1 NULL";
  // Looks like JSON but must remain plain text, down to the trailing backslash.
  const std::string extra = "{\"x\":[1,2]}\\";
  ASSERT_EQ(Upload(player, kSurvival, name, 3, extra).status, 200);
  EXPECT_EQ(Mine(player, kSurvival)["name"], name);
  EXPECT_EQ(Mine(player, kSurvival)["extra"], extra);
  EXPECT_EQ(Top(kSurvival, 0, 1).front().name, name);
}

TEST_P(LeaderboardApi, ABoardWithTheLatestRuleTakesEveryUpload) {
  const Player player = SignInAnonymously();
  ASSERT_EQ(Upload(player, kLatest, "P", 30).status, 200);
  // Lower than 30 on a highest-first board, so a rule that keeps the best would still show 30.
  ASSERT_EQ(Upload(player, kLatest, "P", 10).status, 200);
  EXPECT_EQ(Mine(player, kLatest)["score"], 10);
}

TEST_P(LeaderboardApi, TiesRankWhoeverReachedTheScoreFirst) {
  const Player a = SignInAnonymously(), b = SignInAnonymously(), c = SignInAnonymously();
  // Each upload is answered before the next is sent, so the order in which the score was reached
  // is certain: A, B, C.
  ASSERT_EQ(Upload(a, kSurvival, "A", 10).status, 200);
  ASSERT_EQ(Upload(b, kSurvival, "B", 10).status, 200);
  ASSERT_EQ(Upload(c, kSurvival, "C", 10).status, 200);
  // Renaming and not beating the score keep a player's place among equals.
  ASSERT_EQ(Upload(a, kSurvival, "A2", 10).status, 200);
  // 9 does not beat 10, so B keeps both its score and the time it was reached.
  ASSERT_EQ(Upload(b, kSurvival, "B", 9).status, 200);
  EXPECT_EQ(Top(kSurvival, 0, 10),
            (std::vector<Row>{{1, "A2", 10, false}, {2, "B", 10, false}, {3, "C", 10, false}}));
  // C gets to 11 before B does and therefore leads, although B was ahead of C while they were
  // level at 10.
  ASSERT_EQ(Upload(c, kSurvival, "C", 11).status, 200);
  ASSERT_EQ(Upload(b, kSurvival, "B", 11).status, 200);
  EXPECT_EQ(Top(kSurvival, 0, 10),
            (std::vector<Row>{{1, "C", 11, false}, {2, "B", 11, false}, {3, "A2", 10, false}}));
  EXPECT_EQ(Mine(b, kSurvival)["rank"], 2);
}

TEST_P(LeaderboardApi, PagesWithSkipAndTake) {
  for (int i = 1; i <= 12; ++i) {
    // A new player for each score from 1 to 12, so score s ends at rank 13 - s: P12 is first and
    // P8 fifth.
    ASSERT_EQ(Upload(SignInAnonymously(), kSurvival, "P" + std::to_string(i), i).status, 200);
  }
  const auto first = Top(kSurvival, 0, 5);
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first.front(), (Row{1, "P12", 12, false}));
  EXPECT_EQ(first.back(), (Row{5, "P8", 8, false}));
  const auto last = Top(kSurvival, 10, 5);
  EXPECT_EQ(last, (std::vector<Row>{{11, "P2", 2, false}, {12, "P1", 1, false}}));
  // Skipping exactly to the end, or taking nothing, is a valid request with an empty page.
  EXPECT_TRUE(Top(kSurvival, 12, 5).empty());
  EXPECT_TRUE(Top(kSurvival, 0, 0).empty());
  EXPECT_EQ(Count(kSurvival), 12);
  // Out of range, negative, not a number, empty and fractional values are all refused; none is
  // clamped or replaced by a default.
  for (const char* query : {"?take=101", "?skip=-1", "?take=abc", "?skip=", "?take=1.5"}) {
    const HttpResult bad = Http().Get("/v1/leaderboards/" + kSurvival + "/entries" + query);
    EXPECT_EQ(bad.status, 400) << query;
    EXPECT_EQ(bad.Error(), "INVALID_QUERY") << query;
  }
}

TEST_P(LeaderboardApi, ThePlayersOwnEntryComesWithItsRank) {
  const Player a = SignInAnonymously(), b = SignInAnonymously();
  // Having no entry yet is a 404 with its own code, distinct from the 401 that a request without a
  // token gets at the end.
  const HttpResult none = Http().Get("/v1/leaderboards/" + kSpeed + "/entries/me", a.token);
  EXPECT_EQ(none.status, 404);
  EXPECT_EQ(none.Error(), "ENTRY_NOT_FOUND");
  ASSERT_EQ(Upload(a, kSpeed, "A", 50, "7").status, 200);
  ASSERT_EQ(Upload(b, kSpeed, "B", 40).status, 200);
  EXPECT_EQ(Mine(a, kSpeed),
            Json::parse(R"({"rank":2,"name":"A","score":50,"extra":"7","mine":true})"));
  EXPECT_EQ(Http().Get("/v1/leaderboards/" + kSpeed + "/entries/me").status, 401);
}

TEST_P(LeaderboardApi, ThePlayerCanDeleteAnEntryOrAllOfThem) {
  const Player a = SignInAnonymously(), b = SignInAnonymously();
  for (const auto* board : {&kSpeed, &kSurvival}) {
    ASSERT_EQ(Upload(a, *board, "A", 5).status, 200);
    ASSERT_EQ(Upload(b, *board, "B", 6).status, 200);
  }
  const auto remove = [&](const Player& player, const std::string& board) {
    return Http().Delete("/v1/leaderboards/" + board + "/entries/me", player.token).Json();
  };
  EXPECT_EQ(remove(a, kSpeed)["deleted"], true);
  // Deleting again is not an error; the answer just says that nothing was there.
  EXPECT_EQ(remove(a, kSpeed)["deleted"], false);
  EXPECT_EQ(Count(kSpeed), 1);
  EXPECT_EQ(Top(kSpeed, 0, 10), (std::vector<Row>{{1, "B", 6, false}}));

  const HttpResult reset = Http().Post("/v1/leaderboards/reset-player", "", b.token);
  ASSERT_EQ(reset.status, 200) << reset.body;
  // B had an entry on each board and both go. A's entry on the survival board was never deleted,
  // which is why one remains there.
  EXPECT_EQ(reset.Json()["deleted"], 2);
  EXPECT_EQ(Count(kSpeed), 0);
  EXPECT_EQ(Count(kSurvival), 1);
}

// What the game does at sign-out: delete both entries, then upload the reset records.
TEST_P(LeaderboardApi, TheResetFlowLeavesTheResetValues) {
  const Player player = SignInAnonymously();
  ASSERT_EQ(Upload(player, kSpeed, "P", 42).status, 200);
  ASSERT_EQ(Upload(player, kSurvival, "P", 17).status, 200);
  Http().Delete("/v1/leaderboards/" + kSpeed + "/entries/me", player.token);
  Http().Delete("/v1/leaderboards/" + kSurvival + "/entries/me", player.token);
  // 99999 is worse than 42 here, and 0 is worse than 17 on the other board. Both would be ignored
  // if the old entries were still there, so these uploads succeed only after real deletions.
  ASSERT_EQ(Upload(player, kSpeed, "P", 99999).status, 200);
  ASSERT_EQ(Upload(player, kSurvival, "P", 0).status, 200);
  EXPECT_EQ(Mine(player, kSpeed)["score"], 99999);
  EXPECT_EQ(Mine(player, kSurvival)["score"], 0);
}

TEST_P(LeaderboardApi, BadUploadsAreRefusedAndChangeNothing) {
  const Player player = SignInAnonymously();
  ASSERT_EQ(Upload(player, kSurvival, "P", 5, "1").status, 200);
  // Most bodies carry the score 9, which would beat the stored 5, so an upload that slipped
  // through would show in the final comparison. 2147483648 is one more than a signed 32-bit
  // integer holds. A missing name is a wrong argument, while an empty one is an invalid name.
  const std::vector<std::tuple<const char*, std::string, const char*>> cases = {
      {"scoreAsText", R"({"name":"P","score":"9"})", "INVALID_SCORE"},
      {"scoreFraction", R"({"name":"P","score":9.5})", "INVALID_SCORE"},
      {"scoreTooBig", R"({"name":"P","score":2147483648})", "INVALID_SCORE"},
      {"scoreMissing", R"({"name":"P"})", "INVALID_SCORE"},
      {"nameMissing", R"({"score":9})", "INVALID_ARGUMENT"},
      {"nameEmpty", R"({"name":"","score":9})", "INVALID_NAME"},
      {"nameTooLong", Json{{"name", std::string(65, 'n')}, {"score", 9}}.dump(), "INVALID_NAME"},
      {"nameControl", R"({"name":"a\nb","score":9})", "INVALID_NAME"},
      {"extraTooLong", Json{{"name", "P"}, {"score", 9}, {"extra", std::string(257, 'e')}}.dump(),
       "INVALID_EXTRA"},
      {"extraNotText", R"({"name":"P","score":9,"extra":3})", "INVALID_ARGUMENT"},
      {"notObject", "[]", "INVALID_ARGUMENT"},
      {"malformed", "{", "INVALID_JSON"},
  };
  for (const auto& [name, body, error] : cases) {
    const HttpResult result =
        Http().Put("/v1/leaderboards/" + kSurvival + "/entries/me", body, player.token);
    EXPECT_EQ(result.status, 400) << name << ": " << result.body;
    EXPECT_EQ(result.Error(), error) << name;
  }
  EXPECT_EQ(Mine(player, kSurvival),
            Json::parse(R"({"rank":1,"name":"P","score":5,"extra":"1","mine":true})"));
  // The outermost accepted values, the largest and the smallest signed 32-bit integer.
  EXPECT_EQ(Upload(player, kSurvival, "P", 2147483647).status, 200);
  EXPECT_EQ(Upload(player, kSpeed, "P", -2147483648LL).status, 200);
}

TEST_P(LeaderboardApi, UnknownBoardsAreNotFound) {
  const Player player = SignInAnonymously();
  // Has the form of a board key but belongs to no board, so the refusal is about existence and not
  // about format.
  const std::string unknown = "/v1/leaderboards/" + std::string(64, '0');
  for (const HttpResult& result : {Http().Get(unknown + "/entries"), Http().Get(unknown + "/count"),
                                   Http().Get(unknown + "/entries/me", player.token),
                                   Upload(player, std::string(64, '0'), "P", 1),
                                   Http().Delete(unknown + "/entries/me", player.token)}) {
    EXPECT_EQ(result.status, 404) << result.body;
    EXPECT_EQ(result.Error(), "BOARD_NOT_FOUND");
  }
  // The two boards of the test configuration and the one Configure adds.
  EXPECT_EQ(Http().Get("/v1/leaderboards").Json()["boards"].size(), 3u);
}

// Many players, random uploads on both boards: every rank the server gives, in pages and for
// each player's own entry, must match a plain sort by (score, time the score was reached), and
// must still match after a restart rebuilt the index from the database.
TEST_P(LeaderboardApi, RanksMatchAPlainSortAndSurviveARestart) {
  // What decides a place: the score, then the moment it was reached, counted in steps of the
  // test's own clock.
  struct Model {
    std::int64_t score;
    std::int64_t reached;
  };
  // The constant seed repeats the same choices of player, board and score in every run.
  std::mt19937 random(11);
  std::vector<Player> players;
  for (int i = 0; i < 25; ++i)
    players.push_back(SignInAnonymously());
  std::map<std::string, std::map<std::string, Model>> model;  // board -> uid -> entry
  std::int64_t clock = 0;
  for (int step = 0; step < 150; ++step) {
    const Player& player = players[random() % players.size()];
    const bool speed = random() % 2 == 0;
    const std::string& board = speed ? kSpeed : kSurvival;
    // Twenty possible scores for 25 players make ties common, so the second sort criterion is put
    // to work as well.
    const std::int64_t score = static_cast<std::int64_t>(random() % 20);
    // The start of the uid serves as the name, which lets a served row be matched with the player
    // the sort puts in that place.
    ASSERT_EQ(Upload(player, board, player.uid.substr(0, 6), score).status, 200);
    auto& entries = model[board];
    const auto found = entries.find(player.uid);
    // Strictly better, as on the server: an equal score leaves the entry and its time alone. The
    // clock advances on improvements only, so no two entries share a time and the sort has one
    // possible result.
    const bool better = found == entries.end() ||
                        (speed ? score < found->second.score : score > found->second.score);
    if (better) entries[player.uid] = {score, ++clock};
  }
  // An ASSERT inside the lambda leaves the lambda and not the test, so the test carries on after a
  // failed check.
  auto check = [&] {
    for (const auto* board : {&kSpeed, &kSurvival}) {
      const bool speed = board == &kSpeed;
      std::vector<std::pair<std::string, Model>> sorted(model[*board].begin(), model[*board].end());
      std::sort(sorted.begin(), sorted.end(), [&](const auto& x, const auto& y) {
        if (x.second.score != y.second.score) {
          return speed ? x.second.score < y.second.score : x.second.score > y.second.score;
        }
        return x.second.reached < y.second.reached;
      });
      ASSERT_EQ(Count(*board), static_cast<std::int64_t>(sorted.size()));
      std::vector<Row> served;
      // Pages of seven cut through groups of equal scores, where a row would be repeated or lost
      // if the order changed between requests.
      for (int skip = 0; skip < static_cast<int>(sorted.size()); skip += 7) {
        for (const Row& row : Top(*board, skip, 7))
          served.push_back(row);
      }
      ASSERT_EQ(served.size(), sorted.size());
      for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(served[i].rank, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(served[i].score, sorted[i].second.score);
        EXPECT_EQ(served[i].name, sorted[i].first.substr(0, 6));
      }
      for (const Player& player : players) {
        const auto at = std::find_if(sorted.begin(), sorted.end(),
                                     [&](const auto& e) { return e.first == player.uid; });
        // With random choices a player may never have uploaded to this board and then has no rank
        // to compare.
        if (at == sorted.end()) continue;
        // The distance from the start counts from zero, ranks from one.
        EXPECT_EQ(Mine(player, *board)["rank"], at - sorted.begin() + 1);
      }
    }
  };
  check();
  RestartServer();
  check();
}

TINTRIX_INSTANTIATE_FOR_STORES(LeaderboardApi);

// Several server processes share one PostgreSQL database: each keeps its own rank index and
// follows the others' changes through the database's change log.
class SharedDatabaseLeaderboards : public ApiTest {};

// Other processes' changes arrive through the follower, within its interval plus a catch-up
// query; the slack here is for a loaded test machine, not the bound itself.
constexpr auto kFollowSlack = std::chrono::seconds(3);

// Polls until `holds` or the slack has passed; says whether it held.
bool Eventually(const std::function<bool()>& holds) {
  // The steady clock is unaffected by changes to the system time. The condition is tested before
  // the deadline is looked at, so it gets at least one try.
  const auto deadline = std::chrono::steady_clock::now() + kFollowSlack;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_P(SharedDatabaseLeaderboards, EveryServerSeesTheOthersChangesWithinTheFollowInterval) {
  Config config = TestConfig(Database());
  // A second server in the same process, on the database the test's own server already uses.
  TestServer second(Database(), config);
  HttpClient other = second.Client();
  // Both players sign in at the first server, yet B's token is used at the second, which has to
  // accept it.
  const Player a = SignInAnonymously();
  const Player b = SignInAnonymously();
  ASSERT_EQ(Http()
                .Put("/v1/leaderboards/" + kSurvival + "/entries/me", R"({"name":"A","score":10})",
                     a.token)
                .status,
            200);
  ASSERT_EQ(other
                .Put("/v1/leaderboards/" + kSurvival + "/entries/me", R"({"name":"B","score":20})",
                     b.token)
                .status,
            200);
  for (HttpClient* client : {&Http(), &other}) {
    EXPECT_TRUE(Eventually([&] {
      return client->Get("/v1/leaderboards/" + kSurvival + "/count").Json()["count"] == 2;
    }));
    EXPECT_TRUE(Eventually([&] {
      return client->Get("/v1/leaderboards/" + kSurvival + "/entries?take=1")
                 .Json()["entries"][0]["name"] == "B";
    }));
    // Asked once without polling: the waits above have already shown that this server knows both
    // entries and puts B first.
    EXPECT_EQ(client->Get("/v1/leaderboards/" + kSurvival + "/entries/me", a.token)
                  .Json()["entry"]["rank"],
              2);
  }
  // Deleting the account on one server also removes its entry, and the other must then move A up
  // from rank 2 to rank 1.
  ASSERT_EQ(other.Delete("/v1/accounts/me", b.token).status, 204);
  EXPECT_TRUE(Eventually([&] {
    return Http()
               .Get("/v1/leaderboards/" + kSurvival + "/entries/me", a.token)
               .Json()["entry"]["rank"] == 1;
  }));
}

// A player's own writes are read back at once on the server that took them, and within the
// follow interval on another one.
TEST_P(SharedDatabaseLeaderboards, APlayersOwnWritesAreReadBackAtOnce) {
  Config config = TestConfig(Database());
  TestServer second(Database(), config);
  HttpClient other = second.Client();
  const Player a = SignInAnonymously();
  const Player b = SignInAnonymously();
  // B stays at 50 as the mark to pass, so A's rank follows from its own score alone.
  ASSERT_EQ(Http()
                .Put("/v1/leaderboards/" + kSurvival + "/entries/me", R"({"name":"B","score":50})",
                     b.token)
                .status,
            200);
  const auto mine = [&](HttpClient& client) {
    return client.Get("/v1/leaderboards/" + kSurvival + "/entries/me", a.token).Json()["entry"];
  };
  // Rising scores (the board keeps each player's best), written through the servers in turn,
  // with a new name each time (details change without the place too).
  int turn = 0;
  // The repeated 40 changes nothing but the name, which still has to reach the other server. From
  // 40 to 60 A overtakes B.
  for (int score : {10, 40, 40, 60, 70}) {
    // Even turns write through the first server and odd ones through the second; the counter moves
    // on when the name is built below.
    const bool first = turn % 2 == 0;
    HttpClient& writer = first ? Http() : other;
    HttpClient& reader = first ? other : Http();
    const std::string name = "A" + std::to_string(turn++);
    ASSERT_EQ(writer
                  .Put("/v1/leaderboards/" + kSurvival + "/entries/me",
                       Json{{"name", name}, {"score", score}}.dump(), a.token)
                  .status,
              200);
    const int rank = score > 50 ? 1 : 2;
    // Read once and without waiting: the server that took the write must already show it.
    const Json now = mine(writer);
    EXPECT_EQ(now["score"], score);
    EXPECT_EQ(now["name"], name);
    EXPECT_EQ(now["rank"], rank) << score;
    const Json top = writer.Get("/v1/leaderboards/" + kSurvival + "/entries?take=2").Json();
    // Ranks count from one and the array from zero, so the page has to agree with the rank just
    // read.
    EXPECT_EQ(top["entries"][rank - 1]["name"], name);
    // The other server may lag, so it is polled for name, score and rank together. The wait also
    // brings it up to date before it becomes the writer of the next turn.
    EXPECT_TRUE(Eventually([&] {
      const Json there = mine(reader);
      return there["name"] == name && there["score"] == score && there["rank"] == rank;
    })) << score;
  }
}

// The rank in an upload's answer counts entries that another server wrote just before.
TEST_P(SharedDatabaseLeaderboards, AnUploadIsRankedAmongTheOtherServersEntries) {
  Config config = TestConfig(Database());
  TestServer second(Database(), config);
  HttpClient other = second.Client();
  // Returns the rank from the upload's own answer. There is no polling, so a server that had not
  // yet caught up would be found out.
  const auto upload = [&](HttpClient& client, const Player& player, int score) {
    const HttpResult result =
        client.Put("/v1/leaderboards/" + kSurvival + "/entries/me",
                   Json{{"name", "p"}, {"score", score}}.dump(), player.token);
    EXPECT_EQ(result.status, 200) << result.body;
    return result.Json()["entry"]["rank"].get<int>();
  };
  const Player a = SignInAnonymously();
  const Player b = SignInAnonymously();
  const Player c = SignInAnonymously();
  // The servers alternate so that each answer depends on the other's last write. In the final step
  // B's 35 must come second to the 40 that A just reached on the other server; with A's old 30 it
  // would wrongly be first.
  EXPECT_EQ(upload(Http(), a, 30), 1);
  EXPECT_EQ(upload(other, b, 20), 2);
  EXPECT_EQ(upload(Http(), c, 10), 3);
  EXPECT_EQ(upload(other, a, 40), 1);
  EXPECT_EQ(upload(Http(), b, 35), 2);
}

// Listed by hand for PostgreSQL alone, where the other suites here use the macro for the stores.
INSTANTIATE_TEST_SUITE_P(Stores, SharedDatabaseLeaderboards, ::testing::Values(StoreKind::Postgres),
                         StoreName);

}  // namespace
}  // namespace tintrix::server::testing
