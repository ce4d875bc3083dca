/*
 * Turns the program's arguments into a CommandLine and chooses the folder for saved data. Flags
 * are written straight into the result, while the other options pass through locals to be checked
 * or given defaults first. An empty return means carry on, and a number is the exit status to stop
 * with.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <regex>

namespace app {

std::filesystem::path DefaultDataDir() {
  // An empty variable counts as unset. With no XDG_DATA_HOME and HOME set to /home/player, the
  // result is /home/player/.local/share/tintrix.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "tintrix";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "tintrix";
  }
  return std::filesystem::current_path() / "tintrix-data";
}

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
  CLI::App cli{"Tintrix Effect: tap the colour the word means, or the colour it is drawn in."};
  std::string size, dataDir, config;
  std::uint64_t seed = 0;
  cli.add_flag("--headless", out.headless, "Run without a window; frames run only when driven");
  cli.add_flag("--drive", out.drive,
               "Read automation commands from standard input (see docs/DRIVER.md)");
  cli.add_flag("--art-sheet", out.artSheet, "Show every sprite of the game instead of the game");
  cli.add_option("--data-dir", dataDir,
                 "Folder for preferences and the embedded backend's database "
                 "(default: the user's data folder)");
  cli.add_option("--config", config, "Settings file (TOML); see docs/ARCHITECTURE.md");
  cli.add_option("--size", size,
                 "Screen size in pixels, WxH, e.g. 1080x2400 to imitate a phone "
                 "(default: a 540x960 window; 1080x1920 headless)");
  auto* seedOption = cli.add_option("--seed", seed, "Seed every random source, to repeat a run");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives as a ParseError; exit() prints the help and returns 0 for
    // it, and a nonzero status for real errors.
    return cli.exit(e);
  }
  if (!size.empty()) {
    static const std::regex pattern(R"((\d{2,5})x(\d{2,5}))");
    std::smatch m;
    // The whole text has to match, so 1080x2400 passes but 1080x2400px and 5x900 do not. At most
    // five digits also keeps std::stoi within range.
    if (!std::regex_match(size, m, pattern)) {
      std::fprintf(stderr, "--size expects WxH, for example 1080x2400\n");
      return 2;
    }
    out.width = std::stoi(m[1]);
    out.height = std::stoi(m[2]);
  }
  out.dataDir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
  out.configFile = config;
  // Counting the option tells an explicit --seed 0 from no seed at all.
  if (seedOption->count() > 0) out.seed = seed;
  return std::nullopt;
}

}  // namespace app
