#include <gtest/gtest.h>

#include "storage/DatabaseUrl.h"

namespace tintrix::server {
namespace {

// Whatever form a password takes, neither it nor a piece of it reaches the shown URL.
TEST(DatabaseUrl, RedactsThePasswordWhateverTheUrlsForm) {
  struct Case {
    const char* url;
    const char* shown;
    std::vector<const char*> secrets;
  };
  const std::vector<Case> cases = {
      {"postgresql://ann:hunter2@db.example:5433/game",
       "postgresql://ann:***@db.example:5433/game",
       {"hunter2"}},
      {"postgres://ann:s3cr%40t%3A@db/game", "postgresql://ann:***@db/game", {"s3cr", "%40t"}},
      {"postgresql://ann@db/game?password=qu%26ery&sslmode=disable",
       "postgresql://ann:***@db/game",
       {"qu", "ery"}},
      {"postgresql:///game?host=/run/postgresql&user=ann&password=sock",
       "postgresql://ann:***@/game?host=/run/postgresql",
       {"sock"}},
      {"postgresql://ann@db/game", "postgresql://ann@db/game", {}},
  };
  for (const auto& c : cases) {
    std::string problem;
    const auto url = DatabaseUrl::Parse(c.url, problem);
    ASSERT_TRUE(url) << c.url << ": " << problem;
    const std::string shown = url->Redacted();
    EXPECT_EQ(shown, c.shown) << c.url;
    for (const char* secret : c.secrets)
      EXPECT_EQ(shown.find(secret), std::string::npos) << c.url;
  }
}

// An unencoded '@' or a bad escape makes the URL unreadable: it is refused with a reason
// that does not quote it.
TEST(DatabaseUrl, RefusesUnreadableUrlsWithoutQuotingThem) {
  for (const char* url : {"postgresql://ann:pa@Xy7@db/game", "postgresql://ann:pa%zzXy7@db/game",
                          "postgresql://ann@db/game?password=pa%zXy7", "postgresq://ann:Xy7@db"}) {
    std::string problem;
    EXPECT_FALSE(DatabaseUrl::Parse(url, problem)) << url;
    EXPECT_FALSE(problem.empty()) << url;
    EXPECT_EQ(problem.find("Xy7"), std::string::npos) << url << ": " << problem;
  }
  EXPECT_FALSE(DatabaseUrl::Parse("sqlite:"));
  EXPECT_EQ(DatabaseUrl::Parse("sqlite:///srv/db.sqlite3")->target, "/srv/db.sqlite3");
}

}  // namespace
}  // namespace tintrix::server
