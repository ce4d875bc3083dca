// tintrix-loadgen: measures the backend on loopback. Seeds the survival board with --entries
// entries through the storage layer, starts the server in-process, then drives uploads, top-10
// reads, own-rank reads and node writes over keep-alive connections (an event-loop client, as
// redis-benchmark is) and prints one markdown table row per scenario (requests per second,
// p50 and p99 latency).
#include <fmt/core.h>
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "BoardSeeder.h"
#include "EventLoopClient.h"
#include "LoadRun.h"
#include "tintrix/server/ConfigFile.h"
#include "tintrix/server/Server.h"

namespace tintrix::server::bench {
namespace {

// What a scenario needs to act as one signed-in player: `uid` forms the path of the player's node,
// `token` authorizes the request.
struct Player {
  std::string uid;
  std::string token;
};

// Keep-alive clients for setting up the players (not timed).
class Connections {
 public:
  Connections(int count, int port) {
    for (int i = 0; i < count; ++i) {
      auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
      client->set_keep_alive(true);
      client->set_tcp_nodelay(true);  // a body sent after its headers must not wait for an ACK
      client->set_read_timeout(60, 0);
      clients_.push_back(std::move(client));
    }
  }
  // There is no locking here; during setup each thread uses only the client at its own index.
  httplib::Client& operator[](int i) { return *clients_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<std::unique_ptr<httplib::Client>> clients_;
};

httplib::Headers Bearer(const std::string& token) {
  return {{"Authorization", "Bearer " + token}};
}

}  // namespace
}  // namespace tintrix::server::bench

int main(int argc, char** argv) {
  using namespace tintrix::server;
  using namespace tintrix::server::bench;
  CLI::App app{"tintrix-loadgen: backend throughput and latency on loopback", "tintrix-loadgen"};
  std::string database;
  std::string label;
  std::int64_t entries = 10000;
  int connections = 50;
  int players = 1000;
  double seconds = 5;
  int clientThreads = 2;
  app.add_option("--db", database, "sqlite:PATH or postgresql://... (a fresh database)")
      ->required();
  app.add_option("--label", label, "store name for the report (default: from --db)");
  app.add_option("--entries", entries, "entries seeded on the survival board")
      ->capture_default_str();
  app.add_option("--connections", connections, "keep-alive connections")->capture_default_str();
  app.add_option("--players", players, "players signed in for the load")->capture_default_str();
  app.add_option("--seconds", seconds, "duration of each scenario")->capture_default_str();
  app.add_option("--client-threads", clientThreads, "threads driving the connections")
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  // Anything without the "sqlite:" prefix is labelled PostgreSQL.
  if (label.empty()) label = database.starts_with("sqlite:") ? "SQLite" : "PostgreSQL";

  Config config = DefaultConfig();
  // The board is picked by position, so the order of the default leaderboards decides which one is
  // seeded and measured.
  const LeaderboardConfig survival = config.leaderboards[1];
  // Seeding comes before the server starts, so the server opens a database that already holds the
  // entries.
  SeedBoard(database, survival.key, survival.order == SortOrder::Ascending, entries);

  // Each connection has at most one request in flight, so one handler per connection plus 16 spare
  // (66 for 50 connections) keeps requests from queueing for a handler.
  config.http.threads = connections + 16;
  config.http.logRequests = false;
  config.auth.rateLimit.perAddressPerMinute = 0;
  config.auth.rateLimit.perEmailPerMinute = 0;
  // hardware_concurrency may return 0 when the count is unknown; the lower bound of 8 covers that
  // case too.
  config.database.readConnections =
      std::max(8, static_cast<int>(std::thread::hardware_concurrency()));
  Options options;
  options.database = database;
  options.config = config;
  // Server messages go to standard error, which leaves standard output with nothing but table
  // rows.
  options.log = [](LogLevel level, std::string_view message) {
    if (level >= LogLevel::Warning) fmt::print(stderr, "server: {}\n", message);
  };
  // The port in the options is left at 0, so the server takes a free one and `started.port` tells
  // which.
  Server server(std::move(options));
  const StartResult started = server.Start();
  if (!started) {
    fmt::print(stderr, "tintrix-loadgen: {}\n", started.error);
    return 1;
  }

  // Sized before the threads start: each then writes its own elements, with no lock and no
  // reallocation.
  std::vector<Player> roster(static_cast<std::size_t>(players));
  {
    // Closed before the timed part, so that they hold no server thread.
    Connections pool(connections, started.port);
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
      threads.emplace_back([&, c] {
        // Thread c takes every connections-th player: with 50 connections, thread 3 signs in
        // players 3, 53, 103 and so on. No two threads share a client or a roster slot.
        for (int p = c; p < players; p += connections) {
          const auto signedIn = pool[c].Post("/v1/auth/anonymous", "", "application/json");
          const auto body = nlohmann::json::parse(signedIn->body);
          roster[static_cast<std::size_t>(p)] = {body["uid"], body["idToken"]};
          // Everyone starts with an entry, so own-rank reads always find one.
          pool[c].Put("/v1/leaderboards/" + survival.key + "/entries/me", Bearer(body["idToken"]),
                      R"({"name":"Bench","score":1,"extra":"0"})", "application/json");
        }
      });
    }
    for (auto& thread : threads)
      thread.join();
  }

  const std::string board = "/v1/leaderboards/" + survival.key;
  // Each connection works through its own slice of the players.
  auto player = [&](int connection, std::uint64_t sequence) -> const Player& {
    // With 50 connections and 1000 players, connection 3 at sequence 2 gets player 103, and at
    // sequence 20 it wraps to 1003 % 1000 = 3. Two connections never share a player as long as the
    // number of players is a multiple of the connections.
    const auto index = (static_cast<std::uint64_t>(connection) +
                        sequence * static_cast<std::uint64_t>(connections)) %
                       roster.size();
    return roster[index];
  };
  using Make = EventLoopClient::MakeRequest;
  // The generators capture locals of main by reference and may be called from several client
  // threads. They only read the roster, which must not change while a scenario runs.
  const std::vector<std::pair<std::string, Make>> scenarios = {
      {"upload",
       [&](int c, std::uint64_t i) {
         // Multiplying by a large odd constant scatters successive scores over 0 to 999999, so
         // uploads land all over the board instead of climbing it. For i = 1 and c = 3 the score
         // is 2654435764 % 1000000 = 435764.
         const auto score =
             static_cast<int>((i * 2654435761u + static_cast<unsigned>(c)) % 1000000);
         return EventLoopClient::Request(
             "PUT", board + "/entries/me", player(c, i).token,
             fmt::format(R"({{"name":"Bench_{}","score":{},"extra":"3"}})", i % 100, score));
       }},
      {"top-10",
       [&](int, std::uint64_t) {
         return EventLoopClient::Request("GET", board + "/entries?skip=0&take=10", "", "");
       }},
      {"own-rank",
       [&](int c, std::uint64_t i) {
         return EventLoopClient::Request("GET", board + "/entries/me", player(c, i).token, "");
       }},
      {"node-write",
       [&](int c, std::uint64_t i) {
         const Player& p = player(c, i);
         // Each player writes a node under their own uid with their own token. SurvivalScore
         // follows the sequence, so the content changes from one write to the next.
         return EventLoopClient::Request(
             "PUT", "/v1/db/Users/" + p.uid + "/Data/UserStats", p.token,
             fmt::format(R"({{"BestStreak":{},"SurvivalScore":{},"SpeedScore":99999}})", i % 50,
                         i));
       }},
  };
  EventLoopClient client(started.port, connections, clientThreads);
  // Scenarios run one after another on the same server and database, so the reads see the board as
  // the uploads left it. Changing the order changes what is measured.
  for (const auto& [name, make] : scenarios) {
    const LoadResult result = RunLoad(name, client, seconds, make);
    fmt::print("| {} | {} | {} | {:.0f} | {:.2f} | {:.2f} | {} |\n", label, entries, name,
               result.PerSecond(), result.p50Millis, result.p99Millis, result.failures);
    // Shows each row as soon as its scenario ends, even when the output is piped and therefore
    // buffered.
    std::fflush(stdout);
  }
  server.Stop();
  return 0;
}
