// Tintrix Effect: the game binary. A window by default; --headless --drive for automation.
#include <csignal>
#include <iostream>

#include "app/command_line.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  app::CommandLine options;
  if (auto exitCode = app::ParseCommandLine(argc, argv, options)) return *exitCode;
  // A closed pipe to a driving script must not kill the game before it saves.
  std::signal(SIGPIPE, SIG_IGN);
  return app::Run(options);
}
