/*
 * Turns lines of text into calls on the engine. Run reads a line, Execute splits it, finds its
 * first word in the command table and calls that entry's handler, and Run writes the answer.
 * Handlers that advance the game go through RunFrame, which sets finished_ once the game asks to
 * quit. That flag ends both a running batch of frames and the reading loop.
 */
#include "engine/driver/driver.h"

#include <exception>
#include <iostream>
#include <utility>

#include "engine/driver/answers.h"
#include "engine/driver/arguments.h"
#include "engine/engine.h"

namespace engine {

std::span<const Driver::Command> Driver::Commands() {
  // Static storage lets the returned span outlive the call. The number counts only the words a
  // command must have, so optional ones in brackets are left out and their handlers check for
  // them.
  static constexpr Command kCommands[] = {
      {"tick", "tick SECONDS [STEP]", 1, &Driver::TickCommand},
      {"frames", "frames N", 1, &Driver::FramesCommand},
      {"scene", "scene", 0, &Driver::SceneCommand},
      {"tree", "tree [PATH]", 0, &Driver::TreeCommand},
      {"find", "find NAME", 1, &Driver::FindCommand},
      {"get", "get PATH", 1, &Driver::GetCommand},
      {"state", "state TYPE [N]", 1, &Driver::StateCommand},
      {"count", "count TYPE", 1, &Driver::CountCommand},
      {"call", "call TYPE OPERATION [ARG...]", 2, &Driver::CallCommand},
      {"tap", "tap PATH", 1, &Driver::TapCommand},
      {"press", "press X Y", 2, &Driver::PressCommand},
      {"release", "release X Y", 2, &Driver::ReleaseCommand},
      {"move", "move X Y", 2, &Driver::MoveCommand},
      {"key", "key escape|return|enter|backspace|tab|left|right|up|down|space|p|1..8", 1,
       &Driver::KeyCommand},
      {"pad", "pad a|b|x|y|start|back|up|down|left|right", 1, &Driver::PadCommand},
      {"focus", "focus lost|gained", 1, &Driver::FocusCommand},
      {"text", "text UTF8...", 0, &Driver::TextCommand},
      {"prefs", "prefs", 0, &Driver::PrefsCommand},
      {"pref", "pref KEY", 1, &Driver::PrefCommand},
      {"pref-set", "pref-set KEY int|float|string VALUE", 3, &Driver::PrefSetCommand},
      {"log", "log [N]", 0, &Driver::LogCommand},
      {"opened", "opened", 0, &Driver::OpenedCommand},
      {"clipboard", "clipboard", 0, &Driver::ClipboardCommand},
      {"screenshot", "screenshot FILE", 1, &Driver::ScreenshotCommand},
      {"quit", "quit", 0, &Driver::QuitCommand},
  };
  return kCommands;
}

Driver::Driver(Engine& engine, Hooks hooks) : engine_(engine), hooks_(std::move(hooks)) {}

void Driver::RunFrame(double step) {
  if (finished_) return;
  // The quit request is looked at after the step, so the frame in which the game quits still runs
  // to its end.
  engine_.Step(step);
  if (engine_.quitRequested()) finished_ = true;
}

std::string Driver::RunFrames(long count, double step) {
  // A quit ends the batch early, so the frame number may rise by less than count. A count of 0
  // just reports the clock.
  for (long i = 0; i < count && !finished_; ++i)
    RunFrame(step);
  return driver::Ok({{"time", engine_.time().time}, {"frame", engine_.time().frameCount}});
}

std::string Driver::Execute(std::string_view text) {
  // line.rest points into text, so text must stay alive until the handler returns.
  driver::Line line = driver::SplitLine(text);
  if (line.words.empty()) return driver::Error("empty command");
  for (const Command& command : Commands()) {
    if (command.name != line.words[0]) continue;
    line.usage = command.usage;
    // words also holds the name, hence <=: "press 5" has 2 words against 2 required and fails,
    // "press 5 7" has 3 and passes. Handlers index words on the strength of this test.
    if (line.words.size() <= command.requiredWords) return driver::UsageError(line);
    return (this->*command.run)(line);
  }
  return driver::Error("unknown command " + line.words[0]);
}

void Driver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  // finished_ is tested before reading, so the answer to `quit` is still written and no further
  // line is taken from the input.
  while (!finished_ && std::getline(in, line)) {
    std::string answer;
    try {
      answer = Execute(line);
    } catch (const std::exception& e) {
      // An exception becomes an error answer, which keeps one answer per line and the session
      // running. Whatever the command changed before throwing stays changed.
      answer = driver::Error(std::string("command failed: ") + e.what());
    }
    // The flush lets a caller that waits for each answer before sending its next command go on.
    out << answer << '\n' << std::flush;
  }
}

}  // namespace engine
