/*
 * Exercises the JSON tree served under /v1/db through real HTTP requests. A fresh anonymous player
 * signs in before a test, and most requests carry that player's token to paths below the player's
 * own node. Tests write with PUT or PATCH, read back and mostly compare the raw response text, so
 * member order and number spelling count, not just the parsed value. Some restart the server
 * between write and read, so the answer has to come from stored data. A derived fixture lowers the
 * size limit so that threads can mix accepted and refused writes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

using Json = nlohmann::ordered_json;

// The first hosted record of a player, as the game writes it.
const std::string kFirstRecord =
    R"({"UserData":{"uid":"Id_123","UserName":"Player_1700000000","ProfilePicIndex":0},)"
    R"("UserStats":{"BestStreak":1,"SurvivalScore":0,"SpeedScore":0}})";

class NodeApi : public ApiTest {
 protected:
  // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
  // checked here before signing in to a server that may not be running.
  void SetUp() override {
    ApiTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    player_ = SignInAnonymously();
  }
  // With no argument this is the player's whole node; otherwise below must begin with a slash, so
  // "/Data" gives /v1/db/Users/<uid>/Data.
  std::string Node(const std::string& below = "") const {
    return "/v1/db/Users/" + player_.uid + below;
  }
  Player player_;
};

// An absent node is not an error: it answers 200 with the JSON text null. A PUT echoes the stored
// value, and single leaves can be read by extending the path.
TEST_P(NodeApi, AMissingNodeReadsAsNullAndAWrittenOneAsSent) {
  const HttpResult missing = Http().Get(Node("/Data"), player_.token);
  ASSERT_EQ(missing.status, 200);
  EXPECT_EQ(missing.body, "null");
  const HttpResult written = Http().Put(Node("/Data"), kFirstRecord, player_.token);
  ASSERT_EQ(written.status, 200) << written.body;
  EXPECT_EQ(written.body, kFirstRecord);
  EXPECT_EQ(Http().Get(Node("/Data"), player_.token).body, kFirstRecord);
  EXPECT_EQ(Http().Get(Node("/Data/UserStats/BestStreak"), player_.token).body, "1");
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold, and 2.0 must not shrink to 2. A null
// inside a PUT value is kept as a member, unlike a null child in a PATCH.
TEST_P(NodeApi, KeepsMemberOrderNumberKindsAndEmptyContainers) {
  const std::string value =
      R"({"z":1,"a":-2,"m":1.5,"f":2.0,"big":9007199254740993,"s":"x\"y","e":{},"l":[],)"
      R"("n":null,"t":true,"u":"\u00e9"})";
  ASSERT_EQ(Http().Put(Node("/Blob"), value, player_.token).status, 200);
  EXPECT_EQ(Http().Get(Node("/Blob"), player_.token).body,
            R"({"z":1,"a":-2,"m":1.5,"f":2.0,"big":9007199254740993,"s":"x\"y","e":{},"l":[],)"
            "\"n\":null,\"t\":true,\"u\":\"\xc3\xa9\"}");
}

// Numbers read back as they were written, however many digits they have.
TEST_P(NodeApi, NumbersBeyondSixtyFourBitsKeepEveryDigit) {
  // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds. 1e3 and 0.10
  // check that the exponent and the trailing zero also survive.
  const std::string value =
      R"({"huge":123456789012345678901234567890,"negative":-98765432109876543210,)"
      R"("justAbove":18446744073709551616,"exponent":1e3,"fraction":0.10})";
  ASSERT_EQ(Http().Put(Node("/Numbers"), value, player_.token).body, value);
  // The merge adds 2^128 + 1 beside the existing members, whose digits must outlast the rewrite of
  // their parent.
  ASSERT_EQ(Http()
                .Patch(Node("/Numbers"), R"({"more":340282366920938463463374607431768211457})",
                       player_.token)
                .status,
            200);
  EXPECT_EQ(Http().Get(Node("/Numbers/huge"), player_.token).body,
            "123456789012345678901234567890");
  EXPECT_EQ(Http().Get(Node("/Numbers/more"), player_.token).body,
            "340282366920938463463374607431768211457");
  RestartServer();
  EXPECT_EQ(Http().Get(Node("/Numbers/negative"), player_.token).body, "-98765432109876543210");
}

// Quotes, backslashes, braces, commas and the word NULL all have a meaning in PostgreSQL array
// literals, so they must come back as plain text from both keys and values.
TEST_P(NodeApi, QuotesBackslashesAndBracesSurviveTheStore) {
  const std::string value = R"({"k\"ey{1},":"v\\al\"ue}","NULL":"{\"a\",\"b\"}"})";
  ASSERT_EQ(Http().Put(Node("/Odd"), value, player_.token).status, 200);
  EXPECT_EQ(Http().Get(Node("/Odd"), player_.token).body, value);
}

TEST_P(NodeApi, ReplacingANodeDropsWhatTheNewValueLacks) {
  ASSERT_EQ(Http().Put(Node("/Data"), kFirstRecord, player_.token).status, 200);
  // UserPowers does not exist yet; a PATCH on a missing node creates it.
  ASSERT_EQ(Http().Patch(Node("/Data/UserPowers"), R"({"Freeze":2})", player_.token).status, 200);
  ASSERT_EQ(Http().Put(Node("/Data"), kFirstRecord, player_.token).status, 200);
  EXPECT_EQ(Http().Get(Node("/Data/UserPowers"), player_.token).body, "null");
}

TEST_P(NodeApi, AnUpdateChangesOnlyTheNamedChildren) {
  ASSERT_EQ(Http().Put(Node("/Data"), kFirstRecord, player_.token).status, 200);
  // Extra is absent, so its null changes nothing. The response is the whole merged node, not just
  // the children that were sent.
  const HttpResult updated =
      Http().Patch(Node("/Data/UserStats"), R"({"BestStreak":7,"Extra":null})", player_.token);
  ASSERT_EQ(updated.status, 200) << updated.body;
  EXPECT_EQ(updated.body, R"({"BestStreak":7,"SurvivalScore":0,"SpeedScore":0})");
  ASSERT_EQ(Http().Patch(Node("/Data/UserStats"), R"({"SpeedScore":null})", player_.token).status,
            200);
  EXPECT_EQ(Http().Get(Node("/Data/UserStats"), player_.token).body,
            R"({"BestStreak":7,"SurvivalScore":0})");
}

TEST_P(NodeApi, DeletingAPathRemovesItAndWritingNullDoesTheSame) {
  ASSERT_EQ(Http().Put(Node("/Data"), kFirstRecord, player_.token).status, 200);
  EXPECT_EQ(Http().Delete(Node("/Data/UserData"), player_.token).status, 204);
  EXPECT_EQ(Http().Get(Node("/Data/UserData"), player_.token).body, "null");
  // Writing null removes the member; the parent stays, even when it is left empty.
  ASSERT_EQ(Http().Put(Node("/Data"), "null", player_.token).status, 200);
  EXPECT_EQ(Http().Get(Node("/Data"), player_.token).body, "null");
  // Data was the only child left, so the parent now reads as an empty object. Writing null to the
  // parent itself is what makes it read as null.
  EXPECT_EQ(Http().Get(Node(), player_.token).body, "{}");
  ASSERT_EQ(Http().Put(Node(), "null", player_.token).status, 200);
  EXPECT_EQ(Http().Get(Node(), player_.token).body, "null");
}

// The token issued before the restart is used again afterwards, so the sign-in has to outlive the
// process as well as the record.
TEST_P(NodeApi, NodesSurviveARestart) {
  ASSERT_EQ(Http().Put(Node("/Data"), kFirstRecord, player_.token).status, 200);
  RestartServer();
  EXPECT_EQ(Http().Get(Node("/Data"), player_.token).body, kFirstRecord);
}

TEST_P(NodeApi, APlayerReachesOnlyTheirOwnNode) {
  const Player other = SignInAnonymously();
  const std::string theirs = "/v1/db/Users/" + other.uid + "/Data";
  ASSERT_EQ(Http().Put(theirs, kFirstRecord, other.token).status, 200);
  // Besides the other player's record, the list covers both ancestors, whose content would include
  // other players' nodes, and a path outside Users.
  const std::vector<std::pair<std::string, std::string>> attempts = {
      {"GET", theirs},         {"PUT", theirs},   {"PATCH", theirs},          {"DELETE", theirs},
      {"GET", "/v1/db/Users"}, {"GET", "/v1/db"}, {"PUT", "/v1/db/Config/x"},
  };
  for (const auto& [method, path] : attempts) {
    // Each method gets a body it would accept on an allowed path, so that 403 can only come from
    // the permission check. PATCH needs an object, for instance.
    const std::string body = method == "PATCH" ? R"({"a":1})" : method == "PUT" ? "1" : "";
    const HttpResult result =
        Http().Send(method, path, body, {{"Authorization", "Bearer " + player_.token}});
    EXPECT_EQ(result.status, 403) << method << " " << path << ": " << result.body;
    EXPECT_EQ(result.Error(), "PERMISSION_DENIED");
  }
  EXPECT_EQ(Http().Get(theirs, other.token).body, kFirstRecord);
  // Without a token the answer is 401, as opposed to 403 for a known player who lacks access.
  EXPECT_EQ(Http().Get(theirs).status, 401);
}

TEST_P(NodeApi, BadInputIsAnsweredWith4xxAndChangesNothing) {
  ASSERT_EQ(Http().Put(Node("/Data"), kFirstRecord, player_.token).status, 200);
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  const std::string nested31 = std::string(31, '[') + std::string(31, ']');
  // The body is a std::string because one case holds a NUL byte, at which a plain C string would
  // end.
  struct Case {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    int status;
    const char* error;
  };
  // The explicit length 10 in nulAfterJson counts {} as 2, the NUL as 1 and {"a":1} as 7; without
  // it the text after the NUL would be lost. hugeBody is 70 * 1024 + 2 = 71682 bytes with its
  // quotes. An encoded slash or dot pair is refused rather than decoded into path structure.
  const std::vector<Case> cases = {
      {"malformed", "PUT", Node("/Data"), "{\"a\":", 400, "INVALID_JSON"},
      {"trailingGarbage", "PUT", Node("/Data"), "{} x", 400, "INVALID_JSON"},
      {"nulAfterJson", "PUT", Node("/Data"), std::string("{}\0{\"a\":1}", 10), 400, "INVALID_JSON"},
      {"hugeBody", "PUT", Node("/Data"), "\"" + std::string(70 * 1024, 'x') + "\"", 413,
       "PAYLOAD_TOO_LARGE"},
      {"deepNesting", "PUT", Node("/Data"), deep, 400, "INVALID_JSON"},
      {"deepWithPath", "PUT", Node("/Data/A/B"), nested31, 400, "INVALID_JSON"},
      {"dotInKey", "PUT", Node("/Data"), R"({"User.Data":1})", 400, "INVALID_KEY"},
      {"slashInKey", "PATCH", Node("/Data"), R"({"a/b":1})", 400, "INVALID_KEY"},
      {"updateNotObject", "PATCH", Node("/Data"), "[1,2]", 400, "INVALID_ARGUMENT"},
      {"dotDot", "PUT", Node("/Data/../x"), "1", 400, "INVALID_PATH"},
      {"encodedDotDot", "PUT", Node("/Data/%2e%2e"), "1", 400, "INVALID_PATH"},
      {"encodedSlash", "PUT", Node("/Data%2FUserData"), "1", 400, "INVALID_PATH"},
      {"encodedOtherUser", "GET", "/v1/db/Users%2Fsomeone", "", 400, "INVALID_PATH"},
      {"emptySegment", "PUT", Node("//Data"), "1", 400, "INVALID_PATH"},
      {"nul", "PUT", Node("/Da%00ta"), "1", 400, "INVALID_PATH"},
      {"control", "PUT", Node("/Da%0Ata"), "1", 400, "INVALID_PATH"},
      {"badEscape", "PUT", Node("/Data%zz"), "1", 400, "INVALID_PATH"},
      {"dollar", "PUT", Node("/$Data"), "1", 400, "INVALID_PATH"},
  };
  for (const auto& c : cases) {
    const HttpResult result =
        Http().Send(c.method, c.path, c.body, {{"Authorization", "Bearer " + player_.token}});
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.body;
    EXPECT_EQ(result.Error(), c.error) << c.name << ": " << result.body;
  }
  // Reading the whole node, not just Data, also shows that no refused write left a stray sibling
  // behind.
  EXPECT_EQ(Http().Get(Node(), player_.token).body, "{\"Data\":" + kFirstRecord + "}");
}

// Each chunk is 30 * 1024 + 2 = 30722 bytes. Two make 61444 and fit, while a third would bring the
// values to 92166. It is refused for the total, since the same body was accepted twice before,
// hence NODE_TOO_LARGE and not PAYLOAD_TOO_LARGE.
TEST_P(NodeApi, ThePlayersWholeNodeHasASizeLimit) {
  const std::string chunk = "\"" + std::string(30 * 1024, 'x') + "\"";
  ASSERT_EQ(Http().Put(Node("/A"), chunk, player_.token).status, 200);
  ASSERT_EQ(Http().Put(Node("/B"), chunk, player_.token).status, 200);
  const HttpResult third = Http().Put(Node("/C"), chunk, player_.token);
  EXPECT_EQ(third.status, 413);
  EXPECT_EQ(third.Error(), "NODE_TOO_LARGE");
  EXPECT_EQ(Http().Get(Node("/C"), player_.token).body, "null");
  EXPECT_EQ(Http().Get(Node("/B"), player_.token).body, chunk);
}

// With a 16 KiB node limit a 20 KiB value is refused for node size, while its request is still
// smaller than the 30 KiB bodies accepted above.
class SmallNodeApi : public NodeApi {
 protected:
  void Configure(Config& config) override { config.nodes.maxNodeBytes = 16 * 1024; }
};

// Concurrent writes meet in one transaction (and, on PostgreSQL, one statement): every
// accepted change must land, and a refused one must not take its neighbours with it.
TEST_P(SmallNodeApi, ConcurrentWritesAllLandAndARefusedOneHarmsNoOther) {
  const Player other = SignInAnonymously();
  const std::string huge = "\"" + std::string(20 * 1024, 'x') + "\"";
  std::vector<std::thread> threads;
  // Each thread increments only its own element and the vector is never resized, so no lock is
  // needed; the counts are read after the joins.
  std::vector<int> refused(16, 0);
  for (int t = 0; t < 16; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      HttpClient client(ServerUnderTest().Port());
      // Even threads write as player_ and odd ones as other, eight each, so both nodes see
      // contention.
      const Player& who = t % 2 == 0 ? player_ : other;
      for (int i = 0; i < 20; ++i) {
        const std::string child = "c" + std::to_string(t) + "_" + std::to_string(i);
        // Only the eighth write of a thread is too large. The 152 small entries of a node take at
        // most 12 bytes each, under 2 KiB, and never reach the limit themselves.
        const std::string value = i == 7 ? huge : std::to_string(i);
        const HttpResult result = client.Patch("/v1/db/Users/" + who.uid + "/Log",
                                               "{\"" + child + "\":" + value + "}", who.token);
        if (result.status == 413) ++refused[t];
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  for (int t = 0; t < 16; ++t)
    EXPECT_EQ(refused[t], 1) << t;
  for (const Player* who : std::vector<const Player*>{&player_, &other}) {
    const auto log = Http().Get("/v1/db/Users/" + who->uid + "/Log", who->token).Json();
    ASSERT_TRUE(log.is_object());
    // Eight threads with 19 accepted writes each make 152 children. Names are unique per thread
    // and step, so a lost update would show as a smaller count.
    EXPECT_EQ(log.size(), 8u * 19u);
  }
}

// Neither request sends a token. The blank line ends a server-sent event, so the predicate turns
// true once a whole event has arrived, and rfind at position 0 matches only at the start of the
// stream.
TEST_P(NodeApi, TheConnectionSignalSaysConnected) {
  EXPECT_EQ(Http().Get("/v1/db/.info/connected").body, "true");
  const std::string stream =
      Http().Stream("/v1/db/.info/connected?watch=1",
                    [](const std::string& s) { return s.find("\n\n") != std::string::npos; });
  EXPECT_EQ(stream.rfind("event: connected\ndata: true\n\n", 0), 0u) << stream;
}

// GoogleTest runs a TEST_P only for an instantiated suite, and a derived fixture is a suite of its
// own, so each needs its line.
TINTRIX_INSTANTIATE_FOR_STORES(NodeApi);
TINTRIX_INSTANTIATE_FOR_STORES(SmallNodeApi);

}  // namespace
}  // namespace tintrix::server::testing
