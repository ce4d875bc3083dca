#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tintrix/server/Config.h"
#include "tintrix/server/Log.h"

namespace tintrix::server {

struct Options {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;  // 0 = any free port; Start() tells which
  // "sqlite:PATH" or "postgresql://..."; empty = the configuration's, else an SQLite file in
  // the data directory.
  std::string database;
  std::optional<Config> config;  // used as given when set
  std::string configPath;        // read when config is empty; empty = DefaultConfig()
  LogSink log;                   // empty = standard error
};

}  // namespace tintrix::server
