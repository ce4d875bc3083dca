#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
  void SetUp() override {
    ApiTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    player_ = SignInAnonymously();
  }
  std::string Node(const std::string& below = "") const {
    return "/v1/db/Users/" + player_.uid + below;
  }
  Player player_;
};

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

TEST_P(NodeApi, KeepsMemberOrderNumberKindsAndEmptyContainers) {
  const std::string value =
      R"({"z":1,"a":-2,"m":1.5,"f":2.0,"big":9007199254740993,"s":"x\"y","e":{},"l":[],)"
      R"("n":null,"t":true,"u":"\u00e9"})";
  ASSERT_EQ(Http().Put(Node("/Blob"), value, player_.token).status, 200);
  EXPECT_EQ(Http().Get(Node("/Blob"), player_.token).body,
            R"({"z":1,"a":-2,"m":1.5,"f":2.0,"big":9007199254740993,"s":"x\"y","e":{},"l":[],)"
            "\"n\":null,\"t\":true,\"u\":\"\xc3\xa9\"}");
}

TEST_P(NodeApi, ReplacingANodeDropsWhatTheNewValueLacks) {
  ASSERT_EQ(Http().Put(Node("/Data"), kFirstRecord, player_.token).status, 200);
  ASSERT_EQ(Http().Patch(Node("/Data/UserPowers"), R"({"Freeze":2})", player_.token).status, 200);
  ASSERT_EQ(Http().Put(Node("/Data"), kFirstRecord, player_.token).status, 200);
  EXPECT_EQ(Http().Get(Node("/Data/UserPowers"), player_.token).body, "null");
}

TEST_P(NodeApi, AnUpdateChangesOnlyTheNamedChildren) {
  ASSERT_EQ(Http().Put(Node("/Data"), kFirstRecord, player_.token).status, 200);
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
  EXPECT_EQ(Http().Get(Node(), player_.token).body, "{}");
  ASSERT_EQ(Http().Put(Node(), "null", player_.token).status, 200);
  EXPECT_EQ(Http().Get(Node(), player_.token).body, "null");
}

TEST_P(NodeApi, NodesSurviveARestart) {
  ASSERT_EQ(Http().Put(Node("/Data"), kFirstRecord, player_.token).status, 200);
  RestartServer();
  EXPECT_EQ(Http().Get(Node("/Data"), player_.token).body, kFirstRecord);
}

TEST_P(NodeApi, APlayerReachesOnlyTheirOwnNode) {
  const Player other = SignInAnonymously();
  const std::string theirs = "/v1/db/Users/" + other.uid + "/Data";
  ASSERT_EQ(Http().Put(theirs, kFirstRecord, other.token).status, 200);
  const std::vector<std::pair<std::string, std::string>> attempts = {
      {"GET", theirs},         {"PUT", theirs},   {"PATCH", theirs},          {"DELETE", theirs},
      {"GET", "/v1/db/Users"}, {"GET", "/v1/db"}, {"PUT", "/v1/db/Config/x"},
  };
  for (const auto& [method, path] : attempts) {
    const std::string body = method == "PATCH" ? R"({"a":1})" : method == "PUT" ? "1" : "";
    const HttpResult result =
        Http().Send(method, path, body, {{"Authorization", "Bearer " + player_.token}});
    EXPECT_EQ(result.status, 403) << method << " " << path << ": " << result.body;
    EXPECT_EQ(result.Error(), "PERMISSION_DENIED");
  }
  EXPECT_EQ(Http().Get(theirs, other.token).body, kFirstRecord);
  EXPECT_EQ(Http().Get(theirs).status, 401);
}

TEST_P(NodeApi, BadInputIsAnsweredWith4xxAndChangesNothing) {
  ASSERT_EQ(Http().Put(Node("/Data"), kFirstRecord, player_.token).status, 200);
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  const std::string nested31 = std::string(31, '[') + std::string(31, ']');
  struct Case {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    int status;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"malformed", "PUT", Node("/Data"), "{\"a\":", 400, "INVALID_JSON"},
      {"trailingGarbage", "PUT", Node("/Data"), "{} x", 400, "INVALID_JSON"},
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
  EXPECT_EQ(Http().Get(Node(), player_.token).body, "{\"Data\":" + kFirstRecord + "}");
}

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

TEST_P(NodeApi, TheConnectionSignalSaysConnected) {
  EXPECT_EQ(Http().Get("/v1/db/.info/connected").body, "true");
  const std::string stream =
      Http().Stream("/v1/db/.info/connected?watch=1",
                    [](const std::string& s) { return s.find("\n\n") != std::string::npos; });
  EXPECT_EQ(stream.rfind("event: connected\ndata: true\n\n", 0), 0u) << stream;
}

TINTRIX_INSTANTIATE_FOR_STORES(NodeApi);

}  // namespace
}  // namespace tintrix::server::testing
