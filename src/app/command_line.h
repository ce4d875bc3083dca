#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct CommandLine {
  bool headless = false;
  bool drive = false;
  bool artSheet = false;  // show every sprite instead of the game
  std::filesystem::path dataDir;
  std::filesystem::path configFile;
  std::optional<int> width, height;  // --size WxH
  std::optional<std::uint64_t> seed;
};

// Parses the command line; on --help or a bad argument prints to the right stream and returns the
// exit status to end with.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out);

// The user's data folder for the game: $XDG_DATA_HOME/tintrix, else ~/.local/share/tintrix.
std::filesystem::path DefaultDataDir();

}  // namespace app
