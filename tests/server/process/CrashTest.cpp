/*
 * Kills a server with SIGKILL while eight players write, restarts it on the same database and
 * compares what is stored with what was acknowledged. Each writer thread alternates between a
 * database node and a leaderboard entry, and records a number only after a 200. Those per-writer
 * counters are the lower bound for the values read back. Start is used for both runs and leaves
 * the current port in port_.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "process/ChildProcess.h"
#include "support/HttpClient.h"
#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

const std::string kSurvival = "5aaeb89f0ba2344f178d0a36a52c705cf6913df5f71a8f90ed6a577a6b03a902";

// kill -9 under load, then a restart on the same database: every write the server had
// acknowledged must be there.
class CrashTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    TINTRIX_REQUIRE_STORE(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
    std::ofstream config(database_->Dir().File("server.toml"));
    config << "[auth.rate_limit]\nper_address_per_minute = 0\nper_email_per_minute = 0\n"
           << "[http]\nlog_requests = false\n"
           << "[player_writes]\nper_second = 0\n";  // the writers flood on purpose
  }

  // The log name keeps the output of the two runs apart, while the database and configuration are
  // shared. Port 0 gives each run its own free port.
  std::unique_ptr<ChildProcess> Start(const std::string& log) {
    auto child = std::make_unique<ChildProcess>(
        std::vector<std::string>{TINTRIX_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db",
                                 database_->Url(), "--config",
                                 database_->Dir().File("server.toml")},
        std::map<std::string, std::string>{{"XDG_DATA_HOME", database_->Dir().Path()}},
        database_->Dir().File(log + ".out"), database_->Dir().File(log + ".err"));
    port_ = child->WaitForPort(60);
    // ASSERT macros need a function returning void, so this only records the failure and the
    // callers assert on port_ themselves.
    EXPECT_NE(port_, 0) << ReadFile(database_->Dir().File(log + ".err"));
    return child;
  }

  std::unique_ptr<TestDatabase> database_;
  int port_ = 0;
};

TEST_P(CrashTest, AKilledServerLosesNoAcknowledgedWrite) {
  auto server = Start("first");
  ASSERT_NE(port_, 0);
  constexpr int kWriters = 8;
  struct Writer {
    std::string uid, token;
    std::atomic<int> node{0}, score{0};
  };
  // Sized once and never grown: atomics cannot be moved, and the threads hold references to the
  // elements.
  std::vector<Writer> writers(kWriters);
  HttpClient http(port_);
  for (auto& writer : writers) {
    const auto session = http.Post("/v1/auth/anonymous", "").Json();
    writer.uid = session["uid"];
    writer.token = session["idToken"];
  }
  std::vector<std::thread> threads;
  for (auto& writer : writers) {
    // The port is copied into the lambda because Start overwrites port_ for the second run.
    threads.emplace_back([&, port = port_] {
      HttpClient client(port);
      for (int i = 1;; ++i) {
        // Once the server is dead the request no longer yields 200, which is how the threads end
        // without a stop flag.
        if (client
                .Put("/v1/db/Users/" + writer.uid + "/Data/Count", std::to_string(i), writer.token)
                .status != 200) {
          return;
        }
        writer.node = i;
        const std::string entry = R"({"name":"W","score":)" + std::to_string(i) + "}";
        if (client.Put("/v1/leaderboards/" + kSurvival + "/entries/me", entry, writer.token)
                .status != 200) {
          return;
        }
        writer.score = i;
      }
    });
  }
  const auto acknowledged = [&] {
    int total = 0;
    for (const auto& writer : writers)
      total += writer.node + writer.score;
    // Counts both kinds of write, so the 400 awaited below come to about 25 rounds for each of the
    // eight writers.
    return total;
  };
  while (acknowledged() < 400)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  server->Signal(SIGKILL);
  // 128 + 9 = 137 proves that the signal ended the server, not an exit of its own.
  EXPECT_EQ(server->Wait(30), 128 + SIGKILL);
  for (auto& thread : threads)
    thread.join();

  auto restarted = Start("second");
  ASSERT_NE(port_, 0);
  HttpClient after(port_);
  for (const auto& writer : writers) {
    const auto node = after.Get("/v1/db/Users/" + writer.uid + "/Data/Count", writer.token).Json();
    ASSERT_TRUE(node.is_number_integer()) << node.dump();
    EXPECT_GE(node.get<int>(), writer.node.load());
    // A writer sends one request at a time. If 30 was confirmed, 31 may have been committed just
    // before the kill, so 30 and 31 are both right and 32 is not.
    EXPECT_LE(node.get<int>(), writer.node.load() + 1);  // at most the one in flight
    const auto entry =
        after.Get("/v1/leaderboards/" + kSurvival + "/entries/me", writer.token).Json();
    ASSERT_TRUE(entry.contains("entry")) << entry.dump();
    EXPECT_GE(entry["entry"]["score"].get<int>(), writer.score.load());
  }
  // Repeated scores update a player's single entry, so the count is the number of writers, not of
  // writes.
  EXPECT_EQ(after.Get("/v1/leaderboards/" + kSurvival + "/count").Json()["count"], kWriters);
  restarted->Signal(SIGTERM);
  // The restarted server must also be able to shut down normally on the recovered database.
  EXPECT_EQ(restarted->Wait(30), 0);
}

TINTRIX_INSTANTIATE_FOR_STORES(CrashTest);

}  // namespace
}  // namespace tintrix::server::testing
