/*
 * Runs the real server binary as a child process and judges it from outside: exit status, output
 * files, HTTP answers and files on disk. Run starts the child with its data under the test's
 * temporary directory; a test then waits for the port, talks to the server and usually ends it
 * with SIGTERM. Servers listen on port 0, so the system picks a free port, which is read back from
 * the log. A second Run in the same test finds the data the first one left.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "process/ChildProcess.h"
#include "support/HttpClient.h"
#include "support/RawConnection.h"
#include "support/TempDir.h"

namespace tintrix::server::testing {
namespace {

class CommandLine : public ::testing::Test {
 protected:
  std::unique_ptr<ChildProcess> Run(const std::vector<std::string>& arguments,
                                    std::map<std::string, std::string> environment = {}) {
    std::vector<std::string> argv{TINTRIX_SERVER_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Tests for the key, not the value: an empty entry given by a test passes through, and
    // ChildProcess then removes the variable.
    if (!environment.count("XDG_DATA_HOME")) environment["XDG_DATA_HOME"] = dir_.File("data");
    // All runs of a test share these two files and each start truncates them, so output has to be
    // read before the next Run.
    return std::make_unique<ChildProcess>(argv, environment, Out(), Err());
  }
  std::string Out() const { return dir_.File("stdout"); }
  std::string Err() const { return dir_.File("stderr"); }

  TempDir dir_;
};

TEST_F(CommandLine, HelpExplainsEveryOption) {
  auto child = Run({"--help"});
  EXPECT_EQ(child->Wait(30), 0);
  const std::string help = ReadFile(Out());
  for (const char* expected : {"--listen", "HOST:PORT", "127.0.0.1:8420", "--db", "sqlite:PATH",
                               "postgresql://", "XDG_DATA_HOME", "--config", "TOML", "SIGTERM"}) {
    EXPECT_NE(help.find(expected), std::string::npos) << expected << " missing from:\n" << help;
  }
}

TEST_F(CommandLine, BadArgumentsAreRefusedWithAReason) {
  {
    std::ofstream config(dir_.File("bad.toml"));
    config << "listne = \"x\"\n";
  }
  // Bad options and bad configuration files exit with 2; a database URL of an unsupported kind
  // exits with 1. The text is a fragment the output must contain, so that the user can see what
  // was wrong.
  const std::vector<std::tuple<std::vector<std::string>, int, const char*>> cases = {
      {{"--listen", "nonsense"}, 2, "HOST:PORT"},
      {{"--bogus"}, 2, "bogus"},
      {{"--config", dir_.File("missing.toml")}, 2, "missing.toml"},
      {{"--config", dir_.File("bad.toml")}, 2, "listne"},
      {{"--listen", "127.0.0.1:0", "--db", "mysql://x"}, 1, "sqlite:PATH"},
  };
  for (const auto& [arguments, status, reason] : cases) {
    auto child = Run(arguments);
    EXPECT_EQ(child->Wait(30), status) << arguments[0];
    // Both streams are searched, so the test does not fix which of them carries the reason.
    const std::string output = ReadFile(Err()) + ReadFile(Out());
    EXPECT_NE(output.find(reason), std::string::npos) << output;
  }
}

// With no --db the server keeps one SQLite file in the user's data directory.
TEST_F(CommandLine, StartsOnAnSqliteFileInTheDataDirectoryByDefault) {
  // The first case sets XDG_DATA_HOME. The second removes it and sets HOME, which leads to
  // .local/share below that directory.
  const std::vector<std::pair<std::map<std::string, std::string>, std::string>> cases = {
      {{{"XDG_DATA_HOME", dir_.File("xdg")}}, dir_.File("xdg/tintrix/tintrix-server.sqlite3")},
      {{{"XDG_DATA_HOME", ""}, {"HOME", dir_.File("home")}},
       dir_.File("home/.local/share/tintrix/tintrix-server.sqlite3")},
  };
  for (const auto& [environment, expected] : cases) {
    auto child = Run({"--listen", "127.0.0.1:0"}, environment);
    const int port = child->WaitForPort(30);
    ASSERT_NE(port, 0) << ReadFile(Err());
    HttpClient client(port);
    EXPECT_EQ(client.Get("/healthz").status, 200);
    EXPECT_TRUE(std::filesystem::exists(expected)) << expected;
    const auto secrets = std::filesystem::path(expected).parent_path() / "tintrix-server.secrets";
    // The mask drops the set-id and sticky bits; what remains must be read and write for the owner
    // alone, 0600.
    EXPECT_EQ(std::filesystem::status(secrets).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    child->Signal(SIGTERM);
    EXPECT_EQ(child->Wait(30), 0);
  }
}

// SIGTERM: the streams are told "false", requests in flight finish, acknowledged writes stay.
TEST_F(CommandLine, SigtermCutsARequestThatNeverEnds) {
  auto child = Run({"--listen", "127.0.0.1:0"});
  const int port = child->WaitForPort(30);
  ASSERT_NE(port, 0) << ReadFile(Err());
  RawConnection slow(port);
  // Promises 60000 bytes and sends one. At one more byte every 100 ms the body would need about
  // 100 minutes, far beyond the wait below.
  slow.Send("PUT /v1/db/x HTTP/1.1\r\nContent-Length: 60000\r\n\r\n{");
  std::atomic<bool> stop{false};
  std::thread trickler([&] {
    // Steady bytes keep the connection from looking idle, so the server has to cut it of its own
    // accord. The loop also ends once sending fails.
    while (!stop && slow.Send(" "))
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  // Leaves the server time to begin reading the request, so that the signal arrives while it is in
  // progress.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(20), 0) << "still waiting on the trickling body";
  stop = true;
  trickler.join();
}

TEST_F(CommandLine, SigtermStopsGracefully) {
  {
    std::ofstream config(dir_.File("flood.toml"));
    config << "[player_writes]\nper_second = 0\n";  // writes keep coming until the signal
  }
  auto child = Run({"--listen", "127.0.0.1:0", "--config", dir_.File("flood.toml")});
  const int port = child->WaitForPort(30);
  ASSERT_NE(port, 0) << ReadFile(Err());
  HttpClient http(port);
  const auto session = http.Post("/v1/auth/anonymous", "").Json();
  const std::string uid = session["uid"], token = session["idToken"];

  std::string stream;
  std::thread watcher([&] {
    HttpClient client(port);
    // The stream is read until the shutdown message arrives, and the watcher keeps all it received
    // for the checks after the join.
    stream = client.Stream("/v1/db/.info/connected?watch=1", [](const std::string& received) {
      return received.find("data: false") != std::string::npos;
    });
  });
  std::atomic<int> acknowledged{0};
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    HttpClient client(port);
    for (int i = 1; !stop; ++i) {
      if (client.Put("/v1/db/Users/" + uid + "/Count", std::to_string(i), token).status != 200) {
        break;
      }
      // Stored only after a 200, so the number is always one the server has confirmed.
      acknowledged = i;
    }
  });
  // Makes sure the signal arrives while writes are flowing, not before the writer has started.
  while (acknowledged < 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(30), 0) << ReadFile(Err());
  stop = true;
  writer.join();
  // The watcher fills stream without a lock, so it may be read only after this join.
  watcher.join();
  EXPECT_NE(stream.find("data: true"), std::string::npos);
  EXPECT_NE(stream.find("data: false"), std::string::npos) << stream;
  EXPECT_NE(ReadFile(Err()).find("SIGTERM received"), std::string::npos);

  // Same data directory, hence the same database; the token issued by the first process must still
  // be accepted.
  auto again = Run({"--listen", "127.0.0.1:0"});
  const int port2 = again->WaitForPort(30);
  ASSERT_NE(port2, 0);
  HttpClient after(port2);
  const auto stored = after.Get("/v1/db/Users/" + uid + "/Count", token).Json();
  ASSERT_TRUE(stored.is_number_integer());
  // The stored number may be higher than the last acknowledged one: with 57 confirmed, write 58
  // may have been saved although its answer never arrived. A lower number would mean a lost write.
  EXPECT_GE(stored.get<int>(), acknowledged.load());
}

}  // namespace
}  // namespace tintrix::server::testing
