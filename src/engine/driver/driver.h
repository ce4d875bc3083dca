#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// The automation protocol: one command per line in, exactly one answer line out ("ok",
// "ok <json>" or "error <message>"). Frames run only when a command advances time. See
// docs/DRIVER.md for the commands.
class Driver {
 public:
  struct Hooks {
    // Renders the current frame to a PNG file; returns an error message or an empty string.
    std::function<std::string(const std::filesystem::path&)> screenshot;
  };

  Driver(Engine& engine, Hooks hooks);

  // Executes one command and returns its answer line (without the newline).
  std::string Execute(std::string_view line);
  // Reads commands until `quit`, the end of input or a quit asked for by the game.
  void Run(std::istream& in, std::ostream& out);

  bool finished() const { return finished_; }
  double step() const { return step_; }

 private:
  std::string Frames(long count, double step);
  void Frame(double step);

  Engine& engine_;
  Hooks hooks_;
  double step_ = 0.01;
  bool finished_ = false;
};

}  // namespace engine
