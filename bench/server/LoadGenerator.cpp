// tintrix-loadgen: measures the backend on loopback. Seeds the survival board with --entries
// entries through the storage layer, starts the server in-process, then drives uploads, top-10
// reads, own-rank reads and node writes over keep-alive connections and prints one markdown
// table row per scenario (requests per second, p50 and p99 latency).
#include <fmt/core.h>
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "BoardSeeder.h"
#include "LoadRun.h"
#include "tintrix/server/ConfigFile.h"
#include "tintrix/server/Server.h"

namespace tintrix::server::bench {
namespace {

struct Player {
  std::string uid;
  std::string token;
};

// One keep-alive client per load thread.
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
  httplib::Client& operator[](int i) { return *clients_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<std::unique_ptr<httplib::Client>> clients_;
};

int StatusOf(const httplib::Result& result) {
  return result ? result->status : 0;
}

httplib::Headers Bearer(const std::string& token) {
  return {{"Authorization", "Bearer " + token}};
}

class Scenario : public Requester {
 public:
  using Body = std::function<int(httplib::Client&, const Player&, std::uint64_t)>;
  Scenario(Connections& connections, const std::vector<Player>& players, int threads, Body body)
      : connections_(connections), players_(players), threads_(threads), body_(std::move(body)) {}

  int Send(int connection, std::uint64_t sequence) override {
    // Each connection takes its own slice of the players.
    const auto index =
        (static_cast<std::uint64_t>(connection) + sequence * static_cast<std::uint64_t>(threads_)) %
        players_.size();
    return body_(connections_[connection], players_[index], sequence);
  }

 private:
  Connections& connections_;
  const std::vector<Player>& players_;
  int threads_;
  Body body_;
};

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
  app.add_option("--db", database, "sqlite:PATH or postgresql://... (a fresh database)")
      ->required();
  app.add_option("--label", label, "store name for the report (default: from --db)");
  app.add_option("--entries", entries, "entries seeded on the survival board")
      ->capture_default_str();
  app.add_option("--connections", connections, "keep-alive connections")->capture_default_str();
  app.add_option("--players", players, "players signed in for the load")->capture_default_str();
  app.add_option("--seconds", seconds, "duration of each scenario")->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  if (label.empty()) label = database.starts_with("sqlite:") ? "SQLite" : "PostgreSQL";

  Config config = DefaultConfig();
  const LeaderboardConfig survival = config.leaderboards[1];
  SeedBoard(database, survival.key, survival.order == SortOrder::Ascending, entries);

  config.http.threads = connections + 16;
  config.http.logRequests = false;
  config.auth.rateLimit.perAddressPerMinute = 0;
  config.auth.rateLimit.perEmailPerMinute = 0;
  config.database.readConnections =
      std::max(8, static_cast<int>(std::thread::hardware_concurrency()));
  Options options;
  options.database = database;
  options.config = config;
  options.log = [](LogLevel level, std::string_view message) {
    if (level >= LogLevel::Warning) fmt::print(stderr, "server: {}\n", message);
  };
  Server server(std::move(options));
  const StartResult started = server.Start();
  if (!started) {
    fmt::print(stderr, "tintrix-loadgen: {}\n", started.error);
    return 1;
  }

  Connections pool(connections, started.port);
  std::vector<Player> roster(static_cast<std::size_t>(players));
  {
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
      threads.emplace_back([&, c] {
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
  std::vector<std::pair<std::string, Scenario::Body>> scenarios = {
      {"upload",
       [&](httplib::Client& client, const Player& player, std::uint64_t sequence) {
         const auto score = static_cast<int>((sequence * 2654435761u) % 1000000);
         return StatusOf(client.Put(
             board + "/entries/me", Bearer(player.token),
             fmt::format(R"({{"name":"Bench_{}","score":{},"extra":"3"}})", sequence % 100, score),
             "application/json"));
       }},
      {"top-10",
       [&](httplib::Client& client, const Player&, std::uint64_t) {
         return StatusOf(client.Get(board + "/entries?skip=0&take=10"));
       }},
      {"own-rank",
       [&](httplib::Client& client, const Player& player, std::uint64_t) {
         return StatusOf(client.Get(board + "/entries/me", Bearer(player.token)));
       }},
      {"node-write",
       [&](httplib::Client& client, const Player& player, std::uint64_t sequence) {
         return StatusOf(
             client.Put("/v1/db/Users/" + player.uid + "/Data/UserStats", Bearer(player.token),
                        fmt::format(R"({{"BestStreak":{},"SurvivalScore":{},"SpeedScore":99999}})",
                                    sequence % 50, sequence),
                        "application/json"));
       }},
  };
  for (auto& [name, body] : scenarios) {
    Scenario scenario(pool, roster, connections, body);
    const LoadResult result = RunLoad(name, connections, seconds, scenario);
    fmt::print("| {} | {} | {} | {:.0f} | {:.2f} | {:.2f} | {} |\n", label, entries, name,
               result.PerSecond(), result.p50Millis, result.p99Millis, result.failures);
    std::fflush(stdout);
  }
  server.Stop();
  return 0;
}
