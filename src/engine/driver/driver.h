#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "engine/input.h"

namespace engine {

class Engine;

namespace driver {
struct Line;
}

// The automation protocol: one command per line in, exactly one answer line out ("ok",
// "ok <json>" or "error <message>"). Frames run only when a command advances time. The commands
// are a table (Commands()); docs/DRIVER.md lists each one by its usage.
class Driver {
 public:
  struct Hooks {
    // Renders the current frame to a PNG file; returns an error message or an empty string.
    std::function<std::string(const std::filesystem::path&)> screenshot;
  };

  struct Command {
    std::string_view name;
    // How it is written; "error usage: <usage>" answers a line that does not fit it.
    std::string_view usage;
    // Words after the name that the command cannot do without.
    std::size_t requiredWords;
    std::string (Driver::*run)(const driver::Line& line);
  };

  Driver(Engine& engine, Hooks hooks);

  // Every command, in the order docs/DRIVER.md lists them.
  static std::span<const Command> Commands();

  // Executes one command and returns its answer line (without the newline).
  std::string Execute(std::string_view text);
  // Reads commands until `quit`, the end of input or a quit asked for by the game.
  void Run(std::istream& in, std::ostream& out);

  bool finished() const { return finished_; }
  double step() const { return step_; }

 private:
  std::string RunFrames(long count, double step);
  void RunFrame(double step);
  // A key's down and up, then one frame.
  std::string PressKey(Key key);
  std::string PushPointer(const driver::Line& line, InputEvent::Type type);

  // Time (time_commands.cpp).
  std::string TickCommand(const driver::Line& line);
  std::string FramesCommand(const driver::Line& line);
  std::string QuitCommand(const driver::Line& line);
  // The object tree and components (object_commands.cpp).
  std::string SceneCommand(const driver::Line& line);
  std::string TreeCommand(const driver::Line& line);
  std::string FindCommand(const driver::Line& line);
  std::string GetCommand(const driver::Line& line);
  std::string StateCommand(const driver::Line& line);
  std::string CountCommand(const driver::Line& line);
  std::string CallCommand(const driver::Line& line);
  // Input (input_commands.cpp).
  std::string TapCommand(const driver::Line& line);
  std::string PressCommand(const driver::Line& line);
  std::string ReleaseCommand(const driver::Line& line);
  std::string MoveCommand(const driver::Line& line);
  std::string KeyCommand(const driver::Line& line);
  std::string PadCommand(const driver::Line& line);
  std::string FocusCommand(const driver::Line& line);
  std::string TextCommand(const driver::Line& line);
  // The device: preferences, log, system services, screen (device_commands.cpp).
  std::string PrefsCommand(const driver::Line& line);
  std::string PrefCommand(const driver::Line& line);
  std::string PrefSetCommand(const driver::Line& line);
  std::string LogCommand(const driver::Line& line);
  std::string OpenedCommand(const driver::Line& line);
  std::string ClipboardCommand(const driver::Line& line);
  std::string ScreenshotCommand(const driver::Line& line);

  Engine& engine_;
  Hooks hooks_;
  double step_ = 0.01;
  bool finished_ = false;
};

}  // namespace engine
