// tintrix-server: the Tintrix Effect backend as a stand-alone program.
#include <fmt/core.h>
#include <signal.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/CommandLine.h"
#include "tintrix/server/ConfigFile.h"
#include "tintrix/server/Server.h"

using namespace tintrix::server;

// Settles the configuration, starts the server and then sleeps until a stop signal. Exit code 2
// means bad arguments or configuration, 1 a failed start and 0 a graceful stop.
int main(int argc, char** argv) {
  CLI::App app{
      "tintrix-server: the Tintrix Effect backend (accounts, player nodes, remote "
      "configuration, leaderboards, adverts, push messages) over HTTP.\n"
      "Stops gracefully on SIGTERM or SIGINT: requests in flight finish first.",
      "tintrix-server"};
  std::string listen;
  std::string database;
  std::string configPath;
  app.add_option("--listen", listen,
                 "HOST:PORT to serve on; PORT 0 picks a free port. Default: the configuration's "
                 "\"listen\", which defaults to 127.0.0.1:8420.")
      ->type_name("HOST:PORT");
  app.add_option("--db", database,
                 "The database: sqlite:PATH (one file, WAL) or postgresql://USER@HOST/DB (any "
                 "libpq URI). Default: the configuration's database.url, else "
                 "tintrix-server.sqlite3 in the data directory ($XDG_DATA_HOME/tintrix or "
                 "~/.local/share/tintrix).")
      ->type_name("URL");
  app.add_option("--config", configPath,
                 "A TOML configuration file read over the built-in defaults (boards, adverts, "
                 "remote parameters, limits); see docs/OPERATIONS.md.")
      ->type_name("FILE")
      ->check(CLI::ExistingFile);
  app.set_version_flag("--version", "tintrix-server 1.0.0");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 reports --help and --version as parse errors too, but its exit() prints their text and
    // returns 0. Its various codes for real mistakes are folded into 2.
    return app.exit(error) == 0 ? 0 : 2;
  }

  Options options;
  Config config = DefaultConfig();
  if (!configPath.empty()) {
    auto loaded = LoadConfigFile(configPath);
    if (!loaded.config) {
      fmt::print(stderr, "tintrix-server: {}\n", loaded.error);
      return 2;
    }
    config = std::move(*loaded.config);
  }
  // The command line wins over the configuration, whose own value already falls back on the
  // built-in default. This reads config.listen, so it has to come before config is moved into the
  // options.
  const auto address = ParseListenAddress(listen.empty() ? config.listen : listen);
  if (!address) {
    fmt::print(stderr, "tintrix-server: --listen wants HOST:PORT, not \"{}\"\n",
               listen.empty() ? config.listen : listen);
    return 2;
  }
  options.host = address->host;
  options.port = address->port;
  options.database = database;
  options.config = std::move(config);

  // Block the stop signals before any thread starts, so that only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);
  // Every connection is an open file: take all the host allows.
  rlimit files{};
  // Only the soft limit is raised, up to the hard one, which needs no privilege. A failure is
  // ignored and the server runs with the limit it had.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  Server server(std::move(options));
  const StartResult started = server.Start();
  if (!started) {
    fmt::print(stderr, "tintrix-server: {}\n", started.error);
    return 1;
  }
  int received = 0;
  // Start() has returned with the server's own threads at work, so the main thread has nothing to
  // do but wait here. New threads inherit the blocked mask, which keeps the signals pending for
  // this call.
  sigwait(&stopSignals, &received);
  fmt::print(stderr, "tintrix-server: {} received, stopping\n",
             received == SIGTERM ? "SIGTERM" : "SIGINT");
  server.Stop();
  return 0;
}
